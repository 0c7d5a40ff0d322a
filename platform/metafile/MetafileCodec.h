#pragma once

#include <QByteArray>

// The metafile libraries themselves: libwmf and libemf2svg turn a metafile into SVG text.
// They trust the file they read, so only the picture decoder program links them; the
// programs get their SVG text from it (Metafile.h).

// Whether a Windows metafile's header promises nothing larger than the file itself; only such
// a file reaches libwmf.
bool wmfHeaderIsSound(const QByteArray& wmf);

// Whether every bitmap a Windows metafile's records carry has a header the library reads and
// the pixels it claims; only such a file reaches libwmf.
bool wmfBitmapsAreSound(const QByteArray& wmf);

// Whether an enhanced metafile's header record lies inside the file and its description and
// pixel format inside the header record; only such a file reaches libemf2svg.
bool emfHeaderIsSound(const QByteArray& emf);

// The SVG text of a metafile, or an empty array when the library rejects it.
QByteArray wmfToSvg(const QByteArray& wmf);
QByteArray emfToSvg(const QByteArray& emf);

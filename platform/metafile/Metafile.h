#pragma once

#include <QByteArray>

// Windows metafiles ("wmf") and enhanced metafiles ("emf") as pictures: libwmf and
// libemf2svg turn them into SVG text, which Qt's SVG renderer draws at any size. Kept apart
// from the picture module so that only a program that shows metafiles links these libraries.

// Lets TPicture load "wmf" and "emf" files. Call once before the first such picture.
void installMetafileDecoders();

// Whether a Windows metafile's header promises nothing larger than the file itself; only such
// a file reaches libwmf.
bool wmfHeaderIsSound(const QByteArray& wmf);

// Whether an enhanced metafile's header record lies inside the file and its description and
// pixel format inside the header record; only such a file reaches libemf2svg.
bool emfHeaderIsSound(const QByteArray& emf);

// The SVG text of a metafile, or an empty array when the library rejects it.
QByteArray wmfToSvg(const QByteArray& wmf);
QByteArray emfToSvg(const QByteArray& emf);

#pragma once

#include "Picture.h"

#include <QByteArray>
#include <QSize>

#include <memory>

// Windows metafiles ("wmf"), enhanced metafiles ("emf") and TIFF images as pictures, decoded
// apart from the program by lessondesk-picture-decoder (DecoderClient.h): the libraries that
// read these formats trust the file, and a file that crashes or hangs them, or makes them
// take all memory, must cost only the picture. A metafile comes back as SVG text, which Qt's
// SVG renderer draws here at any size; a TIFF image comes back as pixels.

// Lets TPicture load "wmf", "emf" and "tif" files through the decoder program. Call once
// before the first such picture.
void installPictureDecoders();

// An enhanced metafile's own size: its frame, given inclusively in hundredths of a
// millimetre, at 96 dots per inch. Empty when the header holds no usable frame.
QSize emfFrameSize(const QByteArray& emf);

// A graphic drawing the SVG text, at `size` or, when that is empty, at the SVG's own size.
// Null when the text is empty or not valid SVG.
std::unique_ptr<TGraphic> makeMetafileGraphic(const QByteArray& svg, QSize size);

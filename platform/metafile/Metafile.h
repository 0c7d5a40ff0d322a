#pragma once

#include "Picture.h"

// Windows metafiles ("wmf"), enhanced metafiles ("emf") and TIFF images as pictures, decoded
// apart from the program by lessondesk-picture-decoder (DecoderClient.h): the libraries that
// read these formats trust the file, and a file that crashes or hangs them, or makes them
// take all memory, must cost only the picture. A metafile comes back drawn, as the image of
// the size it is shown at (MetafileDrawing.h), so showing it only copies pixels; a TIFF image
// comes back as its pixels.

// Lets TPicture load "wmf", "emf" and "tif" files through the decoder program. Call once
// before the first such picture.
void installPictureDecoders();

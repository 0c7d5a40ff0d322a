// Pictures named *.tif: TIFF images, read by Qt's TIFF plugin over libtiff.

#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzPicture(data, size, "tif");
    return 0;
}

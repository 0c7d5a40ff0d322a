// Pictures named *.bmp: bitmaps, read by Qt's BMP reader.

#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzPicture(data, size, "bmp");
    return 0;
}

// Pictures named *.ico: icons, read by Qt's icon plugin.

#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzPicture(data, size, "ico");
    return 0;
}

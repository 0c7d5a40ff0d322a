// Pictures named *.wmf: Windows metafiles, turned into SVG by libwmf and drawn by Qt SVG.

#include "MetafileHere.h"
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    installMetafileDecodersHere();
    fuzzPicture(data, size, "wmf");
    return 0;
}

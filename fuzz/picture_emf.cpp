// Pictures named *.emf: enhanced metafiles, turned into SVG by libemf2svg and drawn by Qt SVG.

#include "MetafileHere.h"
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    installMetafileDecodersHere();
    fuzzPicture(data, size, "emf");
    return 0;
}

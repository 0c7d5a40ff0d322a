// Pictures named *.emf: enhanced metafiles, turned into SVG by libemf2svg and drawn by Qt SVG.

#include "Metafile.h"
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    installMetafileDecoders();
    fuzzPicture(data, size, "emf");
    return 0;
}

/*
 * Draws WMF and EMF pictures inside the calling process through drawWmf and drawEmf and hands the
 * image to TPicture, and clears TPicture's TIFF decoder.
 */
#include "MetafileHere.h"

#include "MetafileDrawing.h"
#include "Picture.h"

namespace {

MetafileImage shown(DrawnMetafile drawn)
{
    return {drawn.valid, drawn.size, std::move(drawn.image)};
}

MetafileImage decodeWmfHere(const QByteArray& bytes, QSize box)
{
    return shown(drawWmf(bytes, box));
}

MetafileImage decodeEmfHere(const QByteArray& bytes, QSize box)
{
    return shown(drawEmf(bytes, box));
}

} // namespace

void installMetafileDecodersHere()
{
    TPicture::setMetafileDecoders(decodeWmfHere, decodeEmfHere);
    TPicture::setTiffDecoder(nullptr);
}

#include "MetafileHere.h"

#include "Metafile.h"
#include "MetafileCodec.h"

namespace {

std::unique_ptr<TGraphic> decodeWmfHere(const QByteArray& bytes)
{
    return makeMetafileGraphic(wmfToSvg(bytes), {});
}

std::unique_ptr<TGraphic> decodeEmfHere(const QByteArray& bytes)
{
    return makeMetafileGraphic(emfToSvg(bytes), emfFrameSize(bytes));
}

} // namespace

void installMetafileDecodersHere()
{
    TPicture::setMetafileDecoders(decodeWmfHere, decodeEmfHere);
    TPicture::setTiffDecoder(nullptr);
}

#include "Metafile.h"

#include "DecoderClient.h"

namespace {

MetafileImage decodeMetafile(PictureKind kind, const QByteArray& bytes, QSize box)
{
    MetafileImage metafile;
    metafile.valid = metafileFromReply(PictureDecoder::instance().decode(kind, box, bytes), metafile.size,
                                       metafile.image);
    return metafile;
}

MetafileImage decodeWmf(const QByteArray& bytes, QSize box)
{
    return decodeMetafile(PictureKind::Wmf, bytes, box);
}

MetafileImage decodeEmf(const QByteArray& bytes, QSize box)
{
    return decodeMetafile(PictureKind::Emf, bytes, box);
}

QImage decodeTiff(const QByteArray& bytes)
{
    // The reply remembered for a file read again comes back shared, not copied, and so does
    // its image: a timer that reads a large picture over and over copies no pixels.
    static QByteArray lastReply;
    static QImage lastImage;
    const QByteArray reply = PictureDecoder::instance().decode(PictureKind::Tiff, {}, bytes);
    if (!reply.isSharedWith(lastReply) || reply.isEmpty()) {
        lastReply = reply;
        lastImage = imageFromReply(reply);
    }
    return lastImage;
}

} // namespace

void installPictureDecoders()
{
    TPicture::setMetafileDecoders(decodeWmf, decodeEmf);
    TPicture::setTiffDecoder(decodeTiff);
}

// lessondesk-picture-decoder: decodes the pictures a program sends on descriptor 3 (see
// DecoderProtocol.h) and answers each, until the program closes the socket. Apart from the
// programs, so that a metafile or TIFF file that crashes, hangs or exhausts a library costs
// only this process, which the program then stops and replaces.
#include "DecoderProtocol.h"
#include "MetafileDrawing.h"

#include <QGuiApplication>
#include <QImage>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

// libemf2svg keeps a few bytes of every conversion it makes; the leak is the library's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libemf2svg\n";
}

namespace {

namespace protocol = decoderprotocol;

// Far above what a picture of the largest file needs; a library that asks for more is
// failing on the file.
constexpr rlim_t memoryLimit = rlim_t(1) << 30;

// Moves all `size` bytes through the socket by `step` (a read or a write); false when the
// program has gone.
template <typename Step>
bool transferAll(char* data, std::size_t size, Step step)
{
    while (size > 0) {
        const ssize_t n = step(protocol::socketFd, data, size);
        if (n > 0) {
            data += n;
            size -= std::size_t(n);
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

bool readAll(void* data, std::size_t size)
{
    return transferAll(static_cast<char*>(data), size, ::read);
}

bool writeAll(const void* data, std::size_t size)
{
    return transferAll(static_cast<char*>(const_cast<void*>(data)), size, ::write);
}

// What the decoder made of a picture: a metafile's reply, or an image header and the image's
// lines.
struct Made {
    QByteArray bytes;
    QImage image;
};

Made replyOf(const DrawnMetafile& drawn)
{
    return drawn.valid ? Made{metafileReply(drawn.size, drawn.image), {}} : Made{};
}

Made decode(PictureKind kind, QSize box, const QByteArray& bytes)
{
    switch (kind) {
    case PictureKind::Wmf:
        return replyOf(drawWmf(bytes, box));
    case PictureKind::Emf:
        return replyOf(drawEmf(bytes, box));
    case PictureKind::Tiff: {
        const QImage image = travellingImage(QImage::fromData(bytes, "TIFF"));
        return image.isNull() ? Made{} : Made{imageHeader(image), image};
    }
    }
    return {};
}

void limitMemory()
{
    // AddressSanitizer reserves terabytes of address space up front, so a sanitized build
    // keeps its own allocator's limits instead.
#if defined(__SANITIZE_ADDRESS__)
    return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return;
#endif
#endif
    const rlimit limit{memoryLimit, memoryLimit};
    ::setrlimit(RLIMIT_AS, &limit);
}

} // namespace

int main(int argc, char** argv)
{
    // Ends with the program that started it, even in the middle of a picture.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    limitMemory();
    // Qt finds its image plugins through the application object, and drawing a metafile's
    // text needs the font database of a graphical one; it draws into images only, so it
    // never needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    for (;;) {
        protocol::Header request;
        protocol::Box box;
        if (!readAll(&request, sizeof request) || request.length > protocol::maxLength
            || request.length < sizeof box || !readAll(&box, sizeof box))
            return 0;
        QByteArray bytes(qsizetype(request.length - sizeof box), Qt::Uninitialized);
        if (!readAll(bytes.data(), std::size_t(bytes.size())))
            return 0;
        const Made made = decode(PictureKind(request.word), QSize(box.width, box.height), bytes);
        const qint64 length = made.bytes.size() + made.image.sizeInBytes();
        const protocol::Header reply{length == 0 ? protocol::notValid : protocol::decoded, std::uint32_t(length)};
        if (length > protocol::maxLength || !writeAll(&reply, sizeof reply)
            || !writeAll(made.bytes.constData(), std::size_t(made.bytes.size()))
            || !writeAll(made.image.constBits(), std::size_t(made.image.sizeInBytes())))
            return 0;
    }
}

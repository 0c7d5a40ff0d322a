#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>

// What a program and lessondesk-picture-decoder say to each other over one stream socket,
// the decoder's descriptor 3. Each message is a header of two native 32-bit words and then
// `length` bytes: a request gives the kind of picture, then the box the picture is shown in
// (two 32-bit words, width and height) and the file's bytes; a reply gives the status (0
// decoded, 1 not a valid picture) and what the decoder made of them: for a metafile its own
// size and its image drawn into the box (metafileReply), for a TIFF file its image. The
// decoder answers requests one after another until its socket closes.
enum class PictureKind : std::uint32_t { Wmf = 'W', Emf = 'E', Tiff = 'T' };

namespace decoderprotocol {

struct Header {
    std::uint32_t word = 0;
    std::uint32_t length = 0;
};

// The box a request gives before the file's bytes.
struct Box {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

inline constexpr int socketFd = 3;
inline constexpr std::uint32_t decoded = 0;
inline constexpr std::uint32_t notValid = 1;
// Far above any message about a picture file of at most 256 MB; a longer one is a fault.
inline constexpr std::uint32_t maxLength = 512u * 1024 * 1024;

} // namespace decoderprotocol

// An image as a reply carries it: a header of width, height, format and line length, then
// the lines. An image with a colour table travels as 32-bit pixels, which is how it is drawn
// anyway.
QImage travellingImage(const QImage& image);
// The header that goes before the lines of a travelling image.
QByteArray imageHeader(const QImage& travelling);
// The image a reply carries, its pixels kept in the reply itself; null when the reply does
// not hold a whole, sound one.
QImage imageFromReply(const QByteArray& reply);

// A metafile's reply: its own size, then its image as a travelling image, or nothing when
// it draws nothing.
QByteArray metafileReply(QSize size, const QImage& image);
// What a metafile's reply holds; false when it is not a whole, sound one.
bool metafileFromReply(const QByteArray& reply, QSize& size, QImage& image);

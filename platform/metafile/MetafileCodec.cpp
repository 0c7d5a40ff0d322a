#include "MetafileCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

bool wmfHeaderIsSound(const QByteArray& wmf)
{
    // An optional placeable header of 22 bytes, then the standard header of 18, whose
    // largest-record field (in 16-bit words, at byte 12) libwmf allocates before reading a
    // record. No record of a real file is larger than the file, so a larger claim is refused
    // here rather than allocated by the library.
    const qsizetype start = wmf.startsWith(QByteArray("\xd7\xcd\xc6\x9a", 4)) ? 22 : 0;
    if (wmf.size() < start + 18)
        return false;
    std::uint32_t maxRecordWords;
    std::memcpy(&maxRecordWords, wmf.constData() + start + 12, sizeof maxRecordWords);
    return quint64(maxRecordWords) * 2 <= quint64(wmf.size() - start - 18);
}

namespace {

std::uint32_t le32(const char* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint16_t le16(const char* at)
{
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Where a record's bitmap starts, counted from the end of the record's six-byte head, for the
// records that carry one; -1 for the others.
int bitmapOffset(std::uint16_t function)
{
    switch (function) {
    case 0x0142: // DIBCREATEPATTERNBRUSH: style, colour use
        return 4;
    case 0x0940: // DIBBITBLT: raster operation, source and target places
        return 16;
    case 0x0b41: // DIBSTRETCHBLT: raster operation, source and target rectangles
        return 20;
    case 0x0d33: // SETDIBTODEV: colour use, scan lines, source and target places
        return 18;
    case 0x0f43: // STRETCHDIB: raster operation, colour use, source and target rectangles
        return 22;
    default:
        return -1;
    }
}

// Far above any picture a metafile carries; the library holds four bytes per pixel.
constexpr quint64 maxBitmapPixels = quint64(1) << 24;

// Whether a bitmap's header is one libwmf reads and the pixels it claims are there. The
// library reads row after row for the size the header claims, bytes or no bytes, so a header
// claiming 32767 x 32767 pixels in a record of a few bytes held it for minutes.
bool bitmapIsSound(const char* dib, qsizetype bytes)
{
    const std::uint32_t headerSize = le32(dib);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {
        width = le16(dib + 4);
        height = le16(dib + 6);
        bits = le16(dib + 10);
    } else if ((headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108
                || headerSize == 124)
               && bytes >= qsizetype(headerSize)) {
        width = std::int32_t(le32(dib + 4));
        height = std::int32_t(le32(dib + 8));
        bits = le16(dib + 14);
        compression = le32(dib + 16);
    } else {
        return false;
    }
    height = height < 0 ? -height : height;
    if (width < 0 || quint64(width) * quint64(height) > maxBitmapPixels)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // Plain pixels (0) or with colour masks (3) take their whole size; run-length coded ones
    // (1, 2) take what their runs say. Others (JPEG, PNG) the library cannot read.
    if (compression == 1 || compression == 2)
        return true;
    if (compression != 0 && compression != 3)
        return false;
    const quint64 rowBytes = (quint64(width) * quint64(bits) + 31) / 32 * 4;
    return rowBytes * quint64(height) <= quint64(bytes - headerSize);
}

} // namespace

bool wmfBitmapsAreSound(const QByteArray& wmf)
{
    // The records follow the headers: each is its size in 16-bit words, its function, then
    // its parameters. A record that claims more than the file holds is the last one read.
    qsizetype at = (wmf.startsWith(QByteArray("\xd7\xcd\xc6\x9a", 4)) ? 22 : 0) + 18;
    while (at + 6 <= wmf.size()) {
        const quint64 size = quint64(le32(wmf.constData() + at)) * 2;
        const std::uint16_t function = le16(wmf.constData() + at + 4);
        if (size < 6 || function == 0)
            break;
        const qsizetype end = qsizetype(std::min<quint64>(quint64(at) + size, quint64(wmf.size())));
        const int offset = bitmapOffset(function);
        // A record too short for a bitmap's header carries none (the blits without a bitmap).
        if (offset >= 0 && end - (at + 6 + offset) >= 12
            && !bitmapIsSound(wmf.constData() + at + 6 + offset, end - (at + 6 + offset)))
            return false;
        at = end;
    }
    return true;
}

QByteArray wmfToSvg(const QByteArray& wmf)
{
    if (!wmfHeaderIsSound(wmf) || !wmfBitmapsAreSound(wmf))
        return {};
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* api = nullptr;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return {};
    }
    // The library reads from a buffer it may not change, but its signature asks for a
    // writable one.
    QByteArray input = wmf;
    QByteArray svg;
    wmfD_Rect box;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(input.data()), long(input.size())) == wmf_E_None) {
        if (wmf_scan(api, 0, &box) == wmf_E_None) {
            wmf_svg_t* device = WMF_SVG_GetData(api);
            device->out = wmf_stream_create(api, nullptr);
            device->bbox = box;
            // Pictures inside the metafile go into the SVG text, not into files beside it.
            device->flags |= WMF_SVG_INLINE_IMAGES;
            unsigned int width = 0;
            unsigned int height = 0;
            wmf_display_size(api, &width, &height, 96, 96);
            device->width = width;
            device->height = height;
            const wmf_error_t played = wmf_play(api, 0, &box);
            char* text = nullptr;
            unsigned long length = 0;
            wmf_stream_destroy(api, device->out, &text, &length);
            if (played == wmf_E_None && text && width > 0 && height > 0)
                svg = QByteArray(text, qsizetype(length));
        }
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    return svg;
}

bool emfHeaderIsSound(const QByteArray& emf)
{
    // The header record: type 1, its size, the signature " EMF" at byte 40, then a
    // description (length in UTF-16 units at 60, offset at 64) and, in a longer header, a
    // pixel format (size at 88, offset at 92). libemf2svg reads both where the header says,
    // so each must lie inside the header record, and the record inside the file.
    if (emf.size() < 88 || emf.mid(0, 4) != QByteArray("\x01\x00\x00\x00", 4)
        || emf.mid(40, 4) != QByteArray(" EMF"))
        return false;
    const auto field = [&](int offset) {
        std::uint32_t value;
        std::memcpy(&value, emf.constData() + offset, sizeof value);
        return quint64(value);
    };
    const quint64 headerSize = field(4);
    if (headerSize < 88 || headerSize > quint64(emf.size()))
        return false;
    const auto inHeader = [&](quint64 offset, quint64 bytes) {
        return (offset == 0 && bytes == 0) || (offset >= 88 && offset + std::max<quint64>(bytes, 2) <= headerSize);
    };
    if (!inHeader(field(64), field(60) * 2))
        return false;
    return headerSize < 100 || inHeader(field(92), field(88));
}

QByteArray emfToSvg(const QByteArray& emf)
{
    if (!emfHeaderIsSound(emf))
        return {};
    generatorOptions options;
    std::memset(&options, 0, sizeof options);
    options.nameSpace = const_cast<char*>("svg");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    // Where the header gives a description's offset but no length, the library reads up to
    // the next UTF-16 zero; zero padding past the end keeps that read inside the buffer.
    QByteArray input = emf + QByteArray(8, '\0');
    char* text = nullptr;
    size_t length = 0;
    const int ok = emf2svg(input.data(), size_t(emf.size()), &text, &length, &options);
    QByteArray svg;
    if (ok && text)
        svg = QByteArray(text, qsizetype(length));
    std::free(text);
    return svg;
}

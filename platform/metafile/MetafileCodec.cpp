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

QByteArray wmfToSvg(const QByteArray& wmf)
{
    if (!wmfHeaderIsSound(wmf))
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

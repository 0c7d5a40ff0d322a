#include "ManyPoints.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

// The picture is 2,000 units square; its points fall anywhere in it.
constexpr int side = 2000;

template <typename T>
void put(QByteArray& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void putPoints(QByteArray& bytes, int points, std::mt19937& random)
{
    std::uniform_int_distribution<int> coordinate(0, side - 1);
    for (int i = 0; i < 2 * points; ++i)
        put(bytes, std::int16_t(coordinate(random)));
}

} // namespace

QByteArray manyPointEmf(int points, unsigned seed)
{
    std::mt19937 random(seed);
    // A 16-bit polygon record: type, size, bounds, count, points.
    QByteArray polygon;
    put(polygon, std::uint32_t(86));
    put(polygon, std::uint32_t(28 + 4 * points));
    for (const std::int32_t v : {0, 0, side, side})
        put(polygon, v);
    put(polygon, std::uint32_t(points));
    putPoints(polygon, points, random);
    QByteArray end;
    for (const std::uint32_t v : {14u, 20u, 0u, 16u, 20u})
        put(end, v);
    // The header record, 108 bytes: bounds in pixels, frame in hundredths of a millimetre
    // (2,000 pixels at 96 dots per inch), signature, version, size, records, handles, no
    // description or palette, the reference device, no pixel format, no OpenGL.
    QByteArray emf;
    put(emf, std::uint32_t(1));
    put(emf, std::uint32_t(108));
    for (const std::int32_t v : {0, 0, side, side, 0, 0, side * 2540 / 96, side * 2540 / 96})
        put(emf, v);
    for (const std::uint32_t v : {0x464D4520u, 0x10000u, std::uint32_t(108 + polygon.size() + end.size()), 3u})
        put(emf, v);
    put(emf, std::uint16_t(1));
    put(emf, std::uint16_t(0));
    for (const std::uint32_t v : {0u, 0u, 0u})
        put(emf, v);
    for (const std::int32_t v : {1024, 768, 271, 203})
        put(emf, v);
    for (const std::uint32_t v : {0u, 0u, 0u})
        put(emf, v);
    put(emf, std::int32_t(271 * 1000));
    put(emf, std::int32_t(203 * 1000));
    return emf + polygon + end;
}

QByteArray manyPointWmf(int points, unsigned seed)
{
    std::mt19937 random(seed);
    // Polygon records of at most 30,000 points each, then the end record.
    QByteArray records;
    std::uint32_t largest = 0;
    for (int left = points; left > 0;) {
        const int count = std::min(left, 30000);
        left -= count;
        const auto words = std::uint32_t(4 + 2 * count);
        put(records, words);
        put(records, std::uint16_t(0x0324));
        put(records, std::uint16_t(count));
        putPoints(records, count, random);
        largest = std::max(largest, words);
    }
    put(records, std::uint32_t(3));
    put(records, std::uint16_t(0));
    // The placeable header: key, bounds, units per inch, its checksum; then the standard one.
    QByteArray placeable;
    put(placeable, std::uint32_t(0x9AC6CDD7));
    for (const std::int16_t v : {std::int16_t(0), std::int16_t(0), std::int16_t(0), std::int16_t(side), std::int16_t(side)})
        put(placeable, v);
    put(placeable, std::uint16_t(side * 96 / 300));
    put(placeable, std::uint32_t(0));
    std::uint16_t checksum = 0;
    for (int i = 0; i < placeable.size(); i += 2) {
        std::uint16_t word;
        std::memcpy(&word, placeable.constData() + i, sizeof word);
        checksum ^= word;
    }
    put(placeable, checksum);
    QByteArray header;
    for (const std::uint16_t v : {1, 9, 0x0300})
        put(header, std::uint16_t(v));
    put(header, std::uint32_t((18 + records.size()) / 2));
    put(header, std::uint16_t(0));
    put(header, largest);
    put(header, std::uint16_t(0));
    return placeable + header + records;
}

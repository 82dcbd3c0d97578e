/*
 * Decodes a PCX picture with 8 bits per sample, either paletted or in three color planes, into an
 * RGB888 image. The header is checked first, then the whole pixel stream is unpacked into one
 * buffer, and finally each line is converted. Unsupported or truncated input gives a null image.
 */
#include "PcxReader.h"

#include <cstdint>

namespace {

constexpr int kHeaderSize = 128;
constexpr int kPaletteSize = 769; // marker byte 12 and 256 RGB entries

// Little-endian: bytes 0x40, 0x01 give 320. The caller must have checked that both bytes exist.
int Word(const QByteArray& data, int offset)
{
    return static_cast<uint8_t>(data[offset]) | (static_cast<uint8_t>(data[offset + 1]) << 8);
}

} // namespace

QImage ReadPcx(const QByteArray& data)
{
    if (data.size() < kHeaderSize || static_cast<uint8_t>(data[0]) != 10
        || static_cast<uint8_t>(data[3]) != 8)
        return {};
    // The corners are inclusive, so 0 to 319 makes a width of 320.
    const int width = Word(data, 8) - Word(data, 4) + 1;
    const int height = Word(data, 10) - Word(data, 6) + 1;
    const int planes = static_cast<uint8_t>(data[65]);
    const int bytesPerLine = Word(data, 66);
    const bool rle = static_cast<uint8_t>(data[2]) == 1;
    // A line may be padded beyond the width but not shorter, or the conversion would read outside
    // its plane.
    if (width <= 0 || height <= 0 || (planes != 1 && planes != 3) || bytesPerLine < width)
        return {};

    // A paletted picture keeps its palette behind the pixels.
    qsizetype end = data.size();
    if (planes == 1) {
        if (data.size() < kHeaderSize + kPaletteSize
            || static_cast<uint8_t>(data[data.size() - kPaletteSize]) != 12)
            return {};
        end = data.size() - kPaletteSize;
    }

    // Runs may cross line ends, so the whole pixel stream is unpacked first.
    const qsizetype lineBytes = qsizetype(bytesPerLine) * planes;
    QByteArray raw(lineBytes * height, '\0');
    qsizetype in = kHeaderSize;
    qsizetype out = 0;
    while (out < raw.size()) {
        // Input that ends before the buffer is full is rejected, not shown in part.
        if (in >= end)
            return {};
        const uint8_t byte = static_cast<uint8_t>(data[in++]);
        // The low six bits are the run length: 0xC5 repeats the next byte five times. Below 0xC0 a
        // byte stands for itself.
        if (rle && byte >= 0xC0) {
            if (in >= end)
                return {};
            const char value = data[in++];
            // Capped at the space left, so an overlong last run can't write past the buffer.
            const qsizetype count = std::min<qsizetype>(byte & 0x3F, raw.size() - out);
            std::fill_n(raw.data() + out, count, value);
            out += count;
        } else {
            raw[out++] = static_cast<char>(byte);
        }
    }

    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        return {};
    // With one plane, end is at the marker byte, so the colors start one byte later.
    const auto* palette = reinterpret_cast<const uint8_t*>(data.constData() + end + 1);
    const auto* pixels = reinterpret_cast<const uint8_t*>(raw.constData());
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = pixels + y * lineBytes;
        uint8_t* target = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (planes == 1) {
                const uint8_t* rgb = palette + 3 * line[x];
                target[3 * x] = rgb[0];
                target[3 * x + 1] = rgb[1];
                target[3 * x + 2] = rgb[2];
            } else {
                // The planes follow each other within a line: with 320 bytes per line, pixel 5
                // takes red from 5, green from 325 and blue from 645.
                target[3 * x] = line[x];
                target[3 * x + 1] = line[bytesPerLine + x];
                target[3 * x + 2] = line[2 * bytesPerLine + x];
            }
        }
    }
    return image;
}

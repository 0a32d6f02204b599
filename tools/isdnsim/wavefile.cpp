/*
 * Turns a file to be played into 8 kHz A-law line samples and writes the header of a recorded
 * A-law WAVE file. lineSamples walks the RIFF chunks with ByteReader up to the data chunk and
 * keeps the format chunk seen before it. It then converts the data by format tag and sample size
 * through the G.711 helpers.
 */
#include "wavefile.h"

#include "bytereader.h"
#include "bytewriter.h"
#include "g711.h"

#include <algorithm>
#include <cstring>

namespace isdnsim {

namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatALaw = 6;
constexpr uint16_t FormatMuLaw = 7;

bool tagIs(std::span<const uint8_t> tag, const char* text)
{
    return tag.size() == 4 && std::memcmp(tag.data(), text, 4) == 0;
}

struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
};

} // namespace

std::optional<std::vector<uint8_t>> WaveFile::lineSamples(std::span<const uint8_t> file, std::string& error)
{
    // A file under four bytes or not starting with RIFF, even an empty one, is returned unchanged
    // as raw A-law.
    if (file.size() < 4 || std::memcmp(file.data(), "RIFF", 4) != 0)
        return std::vector<uint8_t>(file.begin(), file.end());

    ByteReader reader(file);
    std::span<const uint8_t> riff;
    std::span<const uint8_t> wave;
    uint32_t riffSize = 0;
    reader.bytes(4, riff);
    reader.u32(riffSize);
    reader.bytes(4, wave);
    if (reader.failed() || !tagIs(wave, "WAVE")) {
        error = "RIFF file is not a WAVE file";
        return std::nullopt;
    }

    std::optional<Format> format;
    std::optional<std::span<const uint8_t>> data;
    // The walk stops at the first data chunk, so a format chunk placed after it is never seen and
    // the file is refused below.
    while (!reader.atEnd() && !data) {
        std::span<const uint8_t> tag;
        uint32_t size = 0;
        std::span<const uint8_t> body;
        reader.bytes(4, tag);
        reader.u32(size);
        if (reader.failed()) {
            error = "WAVE chunk header is cut short";
            return std::nullopt;
        }
        // A data chunk that claims more than the file holds is read as far as it goes, as
        // players do with recordings that were not closed properly.
        if (tagIs(tag, "data")) {
            // Example: a data chunk claiming 1,000,000 bytes with 16,000 bytes left yields those
            // 16,000 bytes.
            const size_t length = std::min<size_t>(size, reader.remaining());
            reader.bytes(length, body);
            data = body;
            break;
        }
        if (!reader.bytes(size, body)) {
            error = "WAVE chunk is cut short";
            return std::nullopt;
        }
        // RIFF pads odd-sized chunks to an even length; the pad byte is skipped unless the file
        // ends right there.
        if (size % 2 == 1 && !reader.atEnd())
            reader.skip(1);
        if (tagIs(tag, "fmt ")) {
            // Only the first 16 bytes are parsed, so any extension is ignored; byte rate and block
            // align are read but not checked.
            ByteReader fields(body);
            Format f;
            uint32_t byteRate = 0;
            uint16_t blockAlign = 0;
            fields.u16(f.tag);
            fields.u16(f.channels);
            fields.u32(f.rate);
            fields.u32(byteRate);
            fields.u16(blockAlign);
            fields.u16(f.bits);
            if (fields.failed()) {
                error = "WAVE format chunk is cut short";
                return std::nullopt;
            }
            format = f;
        }
    }
    if (!format || !data) {
        error = "WAVE file lacks its format or data chunk";
        return std::nullopt;
    }
    if (format->channels != 1 || format->rate != SampleRate) {
        error = "WAVE file is not 8 kHz mono";
        return std::nullopt;
    }

    std::vector<uint8_t> samples;
    const auto bytes = *data;
    if (format->tag == FormatALaw && format->bits == 8) {
        samples.assign(bytes.begin(), bytes.end());
    } else if (format->tag == FormatMuLaw && format->bits == 8) {
        samples.reserve(bytes.size());
        for (uint8_t code : bytes)
            samples.push_back(linearToALaw(muLawToLinear(code)));
    } else if (format->tag == FormatPcm && format->bits == 8) {
        samples.reserve(bytes.size());
        // 8-bit PCM is unsigned around 128: 128 becomes 0, 255 becomes 32512 and 0 becomes -32768
        // before A-law encoding.
        for (uint8_t value : bytes)
            samples.push_back(linearToALaw(static_cast<int16_t>((value - 128) * 256)));
    } else if (format->tag == FormatPcm && format->bits == 16) {
        samples.reserve(bytes.size() / 2);
        // Little-endian: the bytes 0x34, 0x12 give 0x1234; a trailing odd byte is dropped by the i
        // + 1 bound.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto value = static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
            samples.push_back(linearToALaw(value));
        }
    } else {
        error = "WAVE encoding is not A-law, mu-law or 8/16-bit PCM";
        return std::nullopt;
    }
    return samples;
}

std::vector<uint8_t> WaveFile::header(uint32_t dataBytes)
{
    ByteWriter writer;
    // The RIFF size counts the 36 header bytes after its own field plus the samples, so 8000
    // samples give 8036; a sum that would overflow is written as 0xFFFFFFFF.
    writer.text("RIFF").u32(dataBytes > 0xFFFFFFFFu - 36 ? 0xFFFFFFFFu : 36 + dataBytes).text("WAVE");
    // One channel of 8-bit A-law has one byte per sample, so the byte rate equals the sample rate
    // and each block is one byte.
    writer.text("fmt ").u32(16).u16(FormatALaw).u16(1).u32(SampleRate).u32(SampleRate).u16(1).u16(8);
    writer.text("data").u32(dataBytes);
    return writer.take();
}

} // namespace isdnsim

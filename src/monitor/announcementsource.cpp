/*
 * Picks an announcement reader by the file's extension and opens it. A case-insensitive suffix
 * check chooses between a raw A-law reader that passes the file's bytes through and a WAVE reader
 * that converts as it reads. A failed open gives null rather than a stream that cannot read.
 */
#include "monitor/announcementsource.h"

#include "callerdata/linefile.h"
#include "callerdata/riffreader.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace monitor {

namespace {

bool endsWithNoCase(std::string_view text, std::string_view ending)
{
    // An ending longer than the text cannot match.
    if (text.size() < ending.size())
        return false;
    text = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        char c = text[i];
        // Only the text's ASCII capitals are folded, so `ending` must be given in lower case;
        // ".WAV" and ".Wav" both match ".wav".
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i])
            return false;
    }
    return true;
}

// Raw A-law data: the file's bytes as they stand.
class AlawFile final : public AnnouncementStream {
public:
    bool open(const std::filesystem::path& path)
    {
        return m_file.Open(path, callerdata::LineFile::Mode::Read);
    }
    std::size_t read(std::span<std::uint8_t> buffer) override
    {
        // The span is viewed as std::byte for the file's read, and the count of bytes read is
        // returned.
        return m_file.Read(std::as_writable_bytes(buffer));
    }

private:
    callerdata::LineFile m_file;
};

// A WAVE file, converted to line bytes as it is read.
class WaveFile final : public AnnouncementStream {
public:
    bool open(const std::filesystem::path& path) { return m_reader.OpenWave(path); }
    std::size_t read(std::span<std::uint8_t> buffer) override { return m_reader.ReadConverted(buffer); }

private:
    callerdata::RiffReader m_reader;
};

// Builds the stream and keeps it only if its open succeeds, so callers get a readable stream or
// null.
template <class Stream> std::unique_ptr<AnnouncementStream> openAs(const std::filesystem::path& path)
{
    auto stream = std::make_unique<Stream>();
    if (!stream->open(path))
        return nullptr;
    return stream;
}

} // namespace

AnnouncementSource::Kind AnnouncementSource::KindOf(std::string_view fileName)
{
    // The extension needs a name in front of it.
    if (fileName.size() < 5)
        return Kind::None;
    if (endsWithNoCase(fileName, ".alw"))
        return Kind::Alaw;
    if (endsWithNoCase(fileName, ".wav"))
        return Kind::Wave;
    return Kind::None;
}

std::unique_ptr<AnnouncementStream> AnnouncementSource::Open(std::string_view fileName)
{
    // The name is copied into a path, but KindOf judges the original text: "x.alw" is Alaw, while
    // ".alw" (4 characters) is None.
    const std::filesystem::path path { std::string(fileName) };
    switch (KindOf(fileName)) {
    case Kind::Alaw:
        return openAs<AlawFile>(path);
    case Kind::Wave:
        return openAs<WaveFile>(path);
    // None ends in null, just as a failed open does.
    case Kind::None:
        break;
    }
    return nullptr;
}

} // namespace monitor

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace monitor {

// The bytes of a reject announcement, ready to be sent on the B channel.
class AnnouncementStream {
public:
    virtual ~AnnouncementStream() = default;
    // Fills `buffer` with the next bytes; the count, 0 at the end.
    virtual std::size_t read(std::span<std::uint8_t> buffer) = 0;
};

// Opens an announcement file by its extension (at least one character before it, compared
// without regard to case): ".alw" is raw A-law data and is sent as it stands, ".wav" is a
// WAVE file that the wave reader converts. Any other name, or a file that cannot be opened,
// gives no stream.
class AnnouncementSource {
public:
    static constexpr std::size_t BlockSize = 16384;

    // Opens a ".wav" file as converted B-channel bytes; empty when the file is no usable WAVE.
    using WaveOpener = std::function<std::unique_ptr<AnnouncementStream>(const std::filesystem::path&)>;

    enum class Kind { None, Alaw, Wave };
    static Kind KindOf(std::string_view fileName);

    // `waveOpener` may be empty while the program has no wave reader: WAVE files then count as
    // files that cannot be opened.
    static std::unique_ptr<AnnouncementStream> Open(std::string_view fileName, const WaveOpener& waveOpener);
};

} // namespace monitor

#pragma once

#include <cstddef>
#include <cstdint>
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
// without regard to case): ".alw" holds line bytes and is sent as it stands, ".wav" is a WAVE
// file that callerdata::RiffReader converts. Any other name, a file that cannot be opened or a
// WAVE file the reader refuses gives no stream. Both streams read the file as they are asked,
// so an announcement of any length is never held in memory whole.
class AnnouncementSource {
public:
    // The piece read from the stream at a time.
    static constexpr std::size_t BlockSize = 16384;

    enum class Kind { None, Alaw, Wave };
    static Kind KindOf(std::string_view fileName);

    static std::unique_ptr<AnnouncementStream> Open(std::string_view fileName);
};

} // namespace monitor

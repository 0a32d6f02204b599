#pragma once

#include <cstdint>
#include <span>

namespace notelib {

// The data connection of the note link as the host program holds it: each block the note
// library sends goes out as one data block of the connection.
class NoteDataLine {
public:
    virtual ~NoteDataLine() = default;
    virtual void sendBlock(std::span<const std::uint8_t> block) = 0;
};

} // namespace notelib

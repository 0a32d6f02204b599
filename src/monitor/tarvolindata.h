#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace monitor {

// The shared memory "TarvolinData": 512 bytes that other programs read when the window
// captioned "TarvEventHandler" is told of a call. Here it is the POSIX shared-memory object
// "/TarvolinData" of the user, mode 0600: created when the main window is created, or opened
// when it exists already (another copy of the program, or a receiver that made it first).
//
// It carries the caller's number and name, so it is never shared with other users: an object
// of that name that belongs to someone else is not used, and one of ours with a wider mode is
// narrowed to 0600. The object is removed at the end when this program created it, so that no
// caller data stays behind in the system.
class TarvolinData {
public:
    static constexpr size_t Size = 512;
    static constexpr const char* Name = "/TarvolinData";

    // `name` is for tests, which must not share the object with a running program.
    explicit TarvolinData(std::string name = Name);
    ~TarvolinData();
    TarvolinData(const TarvolinData&) = delete;
    TarvolinData& operator=(const TarvolinData&) = delete;

    bool isOpen() const { return m_memory != nullptr; }
    // True when this object created the shared memory.
    bool created() const { return m_created; }
    // The 512 bytes; empty when the object could not be opened.
    std::span<uint8_t> bytes()
    {
        return isOpen() ? std::span<uint8_t>(m_memory, Size) : std::span<uint8_t>();
    }

private:
    std::string m_name;
    uint8_t* m_memory = nullptr;
    bool m_created = false;
};

} // namespace monitor

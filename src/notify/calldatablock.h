#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace callerdata {
struct CallRecord;
struct CallerEntry;
} // namespace callerdata

namespace notify {

// The 512 bytes of the shared memory "TarvolinData" that other programs read when they are told
// of a call: zero-terminated texts at fixed offsets, the rest zero.
//
//   offset field
//        0 caller number
//       40 called number
//       60 caller name
//       90 service, decimal
//       95 reject decision, decimal
//      100 the directory entry's previous call, decimal seconds since 1970   } only for a caller
//      120 the directory entry's call count, decimal                         } with a directory
//      140 the directory entry's notes                                       } entry
//
// Each text is cut to end before the next offset, so that no field runs into the next one.
class CallDataBlock {
public:
    static constexpr std::size_t Size = 512;
    static constexpr std::size_t CallerNumberAt = 0;
    static constexpr std::size_t CalledNumberAt = 40;
    static constexpr std::size_t CallerNameAt = 60;
    static constexpr std::size_t ServiceAt = 90;
    static constexpr std::size_t RejectAt = 95;
    static constexpr std::size_t PreviousCallAt = 100;
    static constexpr std::size_t CallCountAt = 120;
    static constexpr std::size_t NotesAt = 140;

    // The command the receiver window gets, and that window's title.
    static constexpr std::uint32_t ReceiverCommand = 4711;
    static constexpr const char* ReceiverTitle = "TarvEventHandler";

    // `entry` is the caller's directory entry, null when the caller has none.
    static std::array<std::uint8_t, Size> Fill(
        const callerdata::CallRecord& call, const callerdata::CallerEntry* entry);

    // The texts of a block as a receiver reads them back, still Windows-1252 bytes.
    struct Fields {
        std::string callerNumber;
        std::string calledNumber;
        std::string callerName;
        std::string service;
        std::string reject;
        std::string previousCall;
        std::string callCount;
        std::string notes;
    };

    // Reads the fields of `bytes`, which another program of the user may have cut short or
    // scribbled over: each text ends at its first zero byte or at the next offset, whichever
    // comes first. A field that the end of `bytes` cuts before its terminator is empty, since
    // half a number is a wrong number; so is every field past the end.
    static Fields Read(std::span<const std::uint8_t> bytes);
};

} // namespace notify

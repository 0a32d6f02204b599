#pragma once

#include "callerdata/callerentry.h"
#include "callerdata/callrecord.h"
#include "callerdata/msnentry.h"

#include <cstddef>
#include <optional>

namespace net {

class NetPacket;

// A call as the server sends it to its clients (messages '1' and '3'): the call record with the
// caller's directory entry and the own-number entry that matched, so that a client with an
// empty directory shows the call as the server does.
//
//   packet offset size content
//              12  146 the call record (bytes 130..157 are overwritten as below)
//             130    4 1 when a directory entry follows, else 0 (the record's DirectoryEntry)
//             134  330 the directory entry, when there is one; else the record's bytes
//             464    4 1 when an own-number entry follows, else 0
//             468   84 the own-number entry's first 84 bytes (number to reject window; the
//                      announcement file stays on the server)
//             552    4 the record's CallFlags (record offset 126)
//             556   16 the record's bytes 130..145
class CallImage {
public:
    static constexpr std::size_t RecordOffset = 12;
    static constexpr std::size_t EntryFlagOffset = 130;
    static constexpr std::size_t EntryOffset = 134;
    static constexpr std::size_t MsnFlagOffset = 464;
    static constexpr std::size_t MsnOffset = 468;
    static constexpr std::size_t MsnLength = 84;
    static constexpr std::size_t CallFlagsOffset = 552;
    static constexpr std::size_t RecordTailOffset = 556;
    static constexpr std::size_t RecordTailStart = 130;
    static constexpr std::size_t RecordTailLength = 16;
    // Where the record's call time is in the packet (record offset 114).
    static constexpr std::size_t CallTimeOffset = RecordOffset + 114;

    callerdata::CallRecord record;
    std::optional<callerdata::CallerEntry> entry;
    std::optional<callerdata::MsnEntry> msn;

    void write(NetPacket& packet) const;
    static CallImage read(const NetPacket& packet);
};

} // namespace net

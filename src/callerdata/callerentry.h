#pragma once

#include "base/fixedtext.h"
#include "base/littleendian.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace callerdata {

// One entry of the caller directory: a fixed record of 330 bytes, which is also the record of
// the directory file (Tarvol01.nam). Integers are little-endian, texts zero-terminated
// Windows-1252 bytes.
//
//   offset size field
//        0   24 Number        digits of the calling number, optionally ending in '*'
//       24   28 Name
//       52    4 Flags         WildcardFlag, RejectWithMessageFlag, NoNoteForwardingFlag
//       56    2 Service       0 = any service, else the service indicator (1 speech, 7 data)
//       58    2 AddService    additional service indicator; kept, not used for matching
//       60    2 Reject        non-zero: always reject this caller
//       62    4 PreviousCall  time of the call before the last one (seconds since 1970)
//       66    4 LastCall      time of the last call
//       70    4 CallCount     number of calls
//       74  254 Notes         lines separated by CR LF
//      328    2 Reserved      copied along, never interpreted
//
// Files of version 1 held only the first 62 bytes of this layout.
struct CallerEntry {
    static constexpr std::uint32_t WildcardFlag = 0x10000000; // the number contains '*'
    static constexpr std::uint32_t RejectWithMessageFlag
        = 0x20000000; // the caller's announcement, not a busy tone
    static constexpr std::uint32_t NoNoteForwardingFlag = 0x40000000; // not handed to the note program
    static constexpr std::size_t Size = 330;
    static constexpr std::size_t Version1Size = 62;

    char Number[24];
    char Name[28];
    base::LittleEndian<std::uint32_t> Flags;
    base::LittleEndian<std::int16_t> Service;
    base::LittleEndian<std::int16_t> AddService;
    base::LittleEndian<std::int16_t> Reject;
    base::LittleEndian<std::uint32_t> PreviousCall;
    base::LittleEndian<std::uint32_t> LastCall;
    base::LittleEndian<std::uint32_t> CallCount;
    char Notes[254];
    unsigned char Reserved[2];

    std::string_view number() const { return base::fixedText(Number); }
    std::string_view name() const { return base::fixedText(Name); }
    std::string_view notes() const { return base::fixedText(Notes); }
    bool isWildcard() const { return (Flags & WildcardFlag) != 0; }
    // The part of a pattern's number before the '*' (the whole number when it has none).
    std::string_view wildcardPrefix() const { return number().substr(0, number().find('*')); }
};

static_assert(sizeof(CallerEntry) == CallerEntry::Size && alignof(CallerEntry) == 1);

} // namespace callerdata

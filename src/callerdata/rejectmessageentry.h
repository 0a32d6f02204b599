#pragma once

#include "base/fixedtext.h"
#include "base/littleendian.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace callerdata {

// The announcement for one rejected caller: a fixed record of 316 bytes, one element of the
// reject-message list that the settings keep (the '$m' lines of Tarvolin.dat). It belongs to the
// caller-directory entry with the same number, name and service.
//
//   offset size field
//        0   24 Number   the directory entry's number (pattern)
//       24   28 Name     the directory entry's name
//       52    4 Service  the directory entry's service
//       56    4 Kind     0 for entries made by the caller dialog, the only kind in use
//       60  256 File     the announcement played when that caller is rejected; never empty in the list
struct RejectMessageEntry {
    static constexpr std::size_t Size = 316;

    char Number[24];
    char Name[28];
    base::LittleEndian<std::uint32_t> Service;
    base::LittleEndian<std::uint32_t> Kind;
    char File[256];

    std::string_view number() const { return base::fixedText(Number); }
    std::string_view name() const { return base::fixedText(Name); }
    std::string_view file() const { return base::fixedText(File); }
};

static_assert(sizeof(RejectMessageEntry) == RejectMessageEntry::Size && alignof(RejectMessageEntry) == 1);

} // namespace callerdata

#pragma once

#include "base/fixedtext.h"
#include "base/littleendian.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace callerdata {

// One own number (MSN or EAZ) with its name and rules: a fixed record of 340 bytes, one element
// of the own-number table that the settings keep (the '@' lines of Tarvolin.dat).
//
//   offset size field
//        0   24 Number      trailing digits of the own number
//       24   24 ShortName   shown instead of the number
//       48    4 Service     0 = every service, else the service indicator (1 speech, 7 data)
//       52    4 Attributes  the flags below
//       56    4 PeriodKind  which days the reject window applies to (below)
//       60   12 From        start of the reject window, "H:MM"
//       72   12 To          end of the reject window, "H:MM"; before From it wraps midnight
//       84  256 RejectFile  announcement played when RejectWithFile is set
struct MsnEntry {
    static constexpr std::size_t Size = 340;

    // Attributes
    static constexpr std::uint32_t RejectInPeriod = 0x01; // reject callers during the reject window
    static constexpr std::uint32_t NotWatched = 0x02; // neither shown nor watched
    static constexpr std::uint32_t NotInExtraDisplay = 0x04;
    static constexpr std::uint32_t NotToNoteProgram = 0x08;
    static constexpr std::uint32_t RejectWithFile = 0x10; // the announcement instead of a busy tone

    // PeriodKind
    static constexpr std::uint32_t EveryDay = 0;
    static constexpr std::uint32_t WorkingDays = 1; // Monday to Friday only
    static constexpr std::uint32_t WeekendAndWindow
        = 2; // all of Saturday and Sunday, the window on working days
    static constexpr std::uint32_t WeekendOnly = 3;

    char Number[24];
    char ShortName[24];
    base::LittleEndian<std::uint32_t> Service;
    base::LittleEndian<std::uint32_t> Attributes;
    base::LittleEndian<std::uint32_t> PeriodKind;
    char From[12];
    char To[12];
    char RejectFile[256];

    // A fresh entry: everything cleared, the window from "0:00" to "0:00" (the whole day).
    static MsnEntry Cleared()
    {
        MsnEntry entry {};
        base::setFixedText(entry.From, "0:00");
        base::setFixedText(entry.To, "0:00");
        return entry;
    }

    std::string_view number() const { return base::fixedText(Number); }
    std::string_view shortName() const { return base::fixedText(ShortName); }
    std::string_view from() const { return base::fixedText(From); }
    std::string_view to() const { return base::fixedText(To); }
    std::string_view rejectFile() const { return base::fixedText(RejectFile); }
};

static_assert(sizeof(MsnEntry) == MsnEntry::Size && alignof(MsnEntry) == 1);

} // namespace callerdata

#pragma once

#include "actions/actionlist.h"

#include <string>
#include <string_view>

namespace actions {

// The text of Tarvolin.Act. Lines end CR LF:
//
//   # IconCallMode Invisible ColourAction ListFlash AnimationTicks ScrollLockFlash
//     AllWindowsFlash ExtraDisplaySize RingFlags          the first line only, blank-separated
//   A DemuteMode
//   B TempRejectNumber|TempRejectMinutes|TempRejectFile   only with a number
//   C ExtraBackground|ExtraBackColour|ExtraTextColour|ExtraBitmap
//   D ExtraFont                                           thirteen numbers and the face name
//   Pattern|Command|Service|AddService                    one line per rule, in list order
//
// Lines are read into a buffer of 100 bytes for the first line and 400 for the others; what a
// line holds beyond that is not read. The program writes no line that long.
class ActionListFile {
public:
    static constexpr const char* FileName = "Tarvolin.Act";
    static constexpr std::size_t FirstLineBuffer = 100;
    static constexpr std::size_t LineBuffer = 400;

    struct ReadResult {
        ActionList list;
        // Rule lines of the older form "Pattern|Command" were met: the file wants rewriting.
        bool converted = false;
    };

    // Reads the file's text. Whatever a line holds, it is taken as far as it is readable;
    // settings not in the text keep their defaults.
    static ReadResult Read(std::string_view text);
    // The file's text for `list`.
    static std::string Write(const ActionList& list);
};

} // namespace actions

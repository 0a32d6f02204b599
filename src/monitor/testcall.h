#pragma once

#include <array>
#include <string>
#include <string_view>

namespace monitor {

// The test call of the ringing-options dialog and of the extra-display dialog: a call built and
// announced as if it had come in, to the called number "!Test!". Each dialog has its own counter,
// kept for the run of the program, that steps through four kinds of call in turn:
//
//   0  a sample number, telephony
//   1  an ISDN caller that withheld its number (string 2413), telephony
//   2  "<Test0123>", data
//   3  a call without any number (string 2412), fax
class TestCall {
public:
    enum class Dialog { RingingOptions, ExtraDisplay };

    static constexpr std::string_view CalledNumber = "!Test!";
    static constexpr std::string_view SampleNumber = "0201123456";
    static constexpr std::string_view TestNumber = "<Test0123>";

    struct Variant {
        std::string callerNumber;
        unsigned service = 0;
    };

    // The next variant for `dialog`; its counter moves on.
    Variant Next(Dialog dialog);

    // The variant `index` (0 to 3) without moving any counter.
    static Variant VariantAt(int index);

private:
    std::array<int, 2> m_counters {};
};

} // namespace monitor

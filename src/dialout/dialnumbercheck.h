#pragma once

#include <string>
#include <string_view>

namespace dialout {

// The check a number passes before it is dialled: digits, and at most one '*' as its last
// character. Blanks, "-", "(", ")", "/" and "+" are dropped on the way; any other character
// refuses the number. The refusals of an empty number and of a misplaced '*' are told to the
// user (string ids below, caption 103); a foreign character is refused silently.
class DialNumberCheck {
public:
    static constexpr int EmptyNumberId = 2206; // "\nYou must supply a number !"
    static constexpr int MisplacedWildcardId = 2207; // "\nwildcards '*' only valid at the end ..."
    static constexpr int CaptionId = 103; // "Input error"

    enum class Verdict { Ok, Refused, Empty, MisplacedWildcard };

    struct Result {
        Verdict verdict = Verdict::Refused;
        std::string number; // the cleaned number when the verdict is Ok
        bool ok() const { return verdict == Verdict::Ok; }
        // The string id of the message to show, or 0 for none.
        int messageId() const;
    };

    static Result Check(std::string_view number);
};

} // namespace dialout

#pragma once

#include "dialogs/dialogprocedure.h"

#include <cstdint>

namespace dialogs {

// Dialog 550 "How to view the caller number" (command 378, "Zero-Padding..."): the list 551
// offers the values of ZeroPadding as " -3", " -2", " -1" and " 6" to " 12" (entry i stores
// i - 3 for the first three, i + 3 after them), the check boxes 552 and 553 the area code in
// parentheses and the place of unknown callers.
class NumberViewDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 550;
    static constexpr int PaddingList = 551;
    static constexpr int Parentheses = 552;
    static constexpr int Place = 553;

    struct Choice {
        int32_t zeroPadding;
        bool areaCodeInParentheses;
        bool showPlace;
    };

    NumberViewDialog(int32_t zeroPadding, bool areaCodeInParentheses, bool showPlace)
        : m_choice { zeroPadding, areaCodeInParentheses, showPlace }
    {
    }

    // The list entry of a value, and the value of an entry; -1 for a value the list lacks.
    static int entryOf(int32_t zeroPadding);
    static int32_t valueOf(int entry) { return entry < 3 ? entry - 3 : entry + 3; }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    const Choice& choice() const { return m_choice; }

private:
    Choice m_choice;
};

} // namespace dialogs

#pragma once

#include "dialogs/dialogprocedure.h"

#include <functional>

namespace callerdata {
class Settings;
}

namespace dialogs {

// Dialogs 900 and 901 "General Options" (command 300): the history file 904 with calls without
// number 905 and one file per called number 906, always on top 907, start iconic 908, ask before
// quitting 909, the reject keys 902, the old calls loaded at start (the choice 920 from the list
// 921, or the last 922 so many 923 calls), the texts for calls without number 924 and 925, and
// CAPI 2.0 preferred 926. "Special things..." (927) and, in dialog 900, "Last digits..." (928)
// open their own dialogs, which take their values at once.
class GeneralOptionsDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 900; // with "Last digits..."
    static constexpr int TemplateWithoutDigits = 901;
    static constexpr int RejectKeysBox = 902;
    static constexpr int HistoryBox = 904;
    static constexpr int WithoutNumberBox = 905;
    static constexpr int PerNumberBox = 906;
    static constexpr int OnTopBox = 907;
    static constexpr int IconicBox = 908;
    static constexpr int AskOnQuitBox = 909;
    static constexpr int ByChoiceButton = 920;
    static constexpr int ChoiceList = 921;
    static constexpr int ByCountButton = 922;
    static constexpr int CountEdit = 923;
    static constexpr int UnknownNumberEdit = 924;
    static constexpr int UnknownNameEdit = 925;
    static constexpr int Capi20Box = 926;
    static constexpr int SpecialButton = 927;
    static constexpr int DigitsButton = 928;
    // "do not load old calls", "all calls from today", "today/yesterday-calls".
    static constexpr int FirstChoiceTextId = 2271;
    static constexpr int ChoiceCount = 3;
    // Far more calls than a list ever holds; a larger count is a typing error.
    static constexpr long MaxLoadCount = 99999;
    static constexpr int InvalidCountTextId = 2240;

    // The dialogs behind the two buttons.
    struct Buttons {
        std::function<void()> special;
        std::function<void()> lastDigits;
    };

    GeneralOptionsDialog(callerdata::Settings& settings, Buttons buttons)
        : m_settings(settings)
        , m_buttons(std::move(buttons))
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

private:
    void enableDependents(DialogHost& host);

    callerdata::Settings& m_settings;
    Buttons m_buttons;
};

} // namespace dialogs

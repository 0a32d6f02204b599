#pragma once

#include "dialogs/dialogprocedure.h"

namespace callerdata {
class Settings;
}

namespace dialogs {

// Dialogs 560 and 565 "Configuration special things" (command 379): the services listened for
// under CAPI 1.1 (check boxes 580 to 595 for the bits 0 to 15 of ServiceMask, in dialog 560
// only), CAPI 2.0 596 or 1.1 597, polling 598 or interrupt 599, the reject cause 601 (used
// under CAPI 1.1), re-initialising after every call 602 and the second controller 603.
class SpecialConfigurationDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 560; // with the services of CAPI 1.1
    static constexpr int TemplateWithoutServices = 565;
    static constexpr int FirstServiceBox = 580;
    static constexpr int Capi20Button = 596;
    static constexpr int Capi11Button = 597;
    static constexpr int PollingButton = 598;
    static constexpr int InterruptButton = 599;
    static constexpr int CauseList = 601;
    static constexpr int ReinitialiseBox = 602;
    static constexpr int SecondCardBox = 603;
    static constexpr int CauseCount = 8;

    explicit SpecialConfigurationDialog(callerdata::Settings& settings)
        : m_settings(settings)
    {
    }

    void init(DialogHost& host) override;
    bool accept(DialogHost& host) override;

private:
    callerdata::Settings& m_settings;
};

} // namespace dialogs

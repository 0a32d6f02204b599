#pragma once

#include "dialogs/dialogprocedure.h"

namespace callerdata {
class Settings;
}

namespace dialogs {

// Dialog 700 "DDE-parameter adjust" (command 375): the names this program serves under, service
// 701 and topic 702, the called number 703 and the name 704 in the published value, and the
// conversation that pokes every call into another program: server 705, topic 706, item 707 and
// format 708. "WM_COMMAND-Info..." (709) explains the notification of other programs. An empty
// service or topic name is the standard name again, as when the settings are read.
class DdeOptionsDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 700;
    static constexpr int ServiceEdit = 701;
    static constexpr int TopicEdit = 702;
    static constexpr int CalledNumberBox = 703;
    static constexpr int NameBox = 704;
    static constexpr int ClientServerEdit = 705;
    static constexpr int ClientTopicEdit = 706;
    static constexpr int ClientItemEdit = 707;
    static constexpr int ClientFormatEdit = 708;
    static constexpr int InfoButton = 709;
    static constexpr int FirstInfoTextId = 1043;
    static constexpr int LastInfoTextId = 1048;
    static constexpr int InfoCaptionId = 102;

    explicit DdeOptionsDialog(callerdata::Settings& settings)
        : m_settings(settings)
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

private:
    callerdata::Settings& m_settings;
};

} // namespace dialogs

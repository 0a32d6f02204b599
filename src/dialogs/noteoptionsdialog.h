#pragma once

#include "dialogs/dialogprocedure.h"

namespace callerdata {
class Settings;
}

namespace dialogs {

// Dialog 780 "Note program" (command 386): forwarding to the note program 781 (the note
// library is enabled with it), every call reported as a note 782 (what F9 switches), and the own
// number 783 whose data calls carry notes from a remote note program.
class NoteOptionsDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 780;
    static constexpr int ForwardingBox = 781;
    static constexpr int ReportCallsBox = 782;
    static constexpr int TargetEdit = 783;

    explicit NoteOptionsDialog(callerdata::Settings& settings)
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

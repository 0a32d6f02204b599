#pragma once

#include "dialogs/dialogprocedure.h"

namespace callerdata {
class Settings;
}

namespace dialogs {

// Dialog 1050 "What to do on listbox-doubleclick or F6-key" (command 490): the detail view of
// the caller 1051, a program 1052 from the command line 1053 (asking first 1055), the directory
// CD lookup 1056 or dialling 1057. The program's path is typed (Search, 1054, is disabled). The
// CD lookup reads a German directory and is offered in the German version only. A program needs
// its command line.
class DoubleClickDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 1050;
    static constexpr int DetailButton = 1051;
    static constexpr int ProgramButton = 1052;
    static constexpr int ProgramEdit = 1053;
    static constexpr int SearchButton = 1054;
    static constexpr int ConfirmBox = 1055;
    static constexpr int CdLookupButton = 1056;
    static constexpr int DialButton = 1057;
    static constexpr int MissingProgramTextId = 2242;

    explicit DoubleClickDialog(callerdata::Settings& settings)
        : m_settings(settings)
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

private:
    void enableProgram(DialogHost& host);

    callerdata::Settings& m_settings;
};

} // namespace dialogs

#pragma once

#include "dialogs/dialogprocedure.h"

#include <string>

namespace dialogs {

// Dialog 915 "record a message": while it is open the next call is answered to record what the
// caller says (the user calls the own number and speaks); the file 916 names where the message
// goes, and "Done" (1) hands that name back.
class RecordingDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 915;
    static constexpr int FileEdit = 916;
    static constexpr int SearchButton = 917;
    static constexpr int StatusLabel = 918;

    explicit RecordingDialog(std::string file)
        : m_file(std::move(file))
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    // The file named in the dialog, as the user has typed it so far.
    const std::string& file() const { return m_file; }

private:
    std::string m_file;
};

} // namespace dialogs

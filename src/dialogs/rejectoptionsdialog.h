#pragma once

#include "dialogs/dialogprocedure.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace dialogs {

// Dialog 910 "Reject caller" (command 634): the reject keys 911 (F12, and Ctrl+F12 everywhere),
// asking first 912, and the choice between the busy tone 913 and the message 914 from the file
// 915. "Record message" (917) records a new message through `record`, whose file then becomes
// the message to play.
class RejectOptionsDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 910;
    static constexpr int HotkeyBox = 911;
    static constexpr int ConfirmBox = 912;
    static constexpr int BusyToneButton = 913;
    static constexpr int MessageButton = 914;
    static constexpr int FileEdit = 915;
    static constexpr int SearchButton = 916;
    static constexpr int RecordButton = 917;
    static constexpr std::size_t MaxFileLength = 255;

    struct Choice {
        bool hotkey = false;
        bool confirm = false;
        bool busyTone = true;
        std::string file;
    };
    // Records a message, proposing the file `current`; the file it was written to, none when
    // nothing was recorded.
    using Recorder = std::function<std::optional<std::string>(const std::string& current)>;

    RejectOptionsDialog(Choice current, Recorder record)
        : m_choice(std::move(current))
        , m_record(std::move(record))
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    const Choice& choice() const { return m_choice; }

private:
    Choice m_choice;
    Recorder m_record;
};

} // namespace dialogs

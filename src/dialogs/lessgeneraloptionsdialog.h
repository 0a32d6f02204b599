#pragma once

#include "dialogs/dialogprocedure.h"

#include <functional>
#include <optional>
#include <string>

namespace callerdata {
class Settings;
}

namespace dialogs {

// Dialog 905 "Less general Options" (command 310): rejecting every ISDN call with a suppressed
// number 940 with the message 941, every call without an identifiable number 943 with the
// message 944, every caller not in the directory 946, and no dialling with the right mouse
// button 948. "Record message" (951) records a message for the suppressed numbers. The paths
// are typed: the Search buttons 942 and 945 are disabled. A reject of the first two kinds needs
// its message (without it the setting would not survive the next start).
class LessGeneralOptionsDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 905;
    static constexpr int SuppressedBox = 940;
    static constexpr int SuppressedFileEdit = 941;
    static constexpr int SuppressedSearchButton = 942;
    static constexpr int UnidentifiedBox = 943;
    static constexpr int UnidentifiedFileEdit = 944;
    static constexpr int UnidentifiedSearchButton = 945;
    static constexpr int NotInDirectoryBox = 946;
    static constexpr int NoRightClickDialBox = 948;
    static constexpr int RecordButton = 951;
    static constexpr int MissingFileTextId = 2241;

    // Records a message, proposing the file `current`; the file it was written to, none when
    // nothing was recorded.
    using Recorder = std::function<std::optional<std::string>(const std::string& current)>;

    LessGeneralOptionsDialog(callerdata::Settings& settings, Recorder record)
        : m_settings(settings)
        , m_record(std::move(record))
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

private:
    void enableFiles(DialogHost& host);

    callerdata::Settings& m_settings;
    Recorder m_record;
};

} // namespace dialogs

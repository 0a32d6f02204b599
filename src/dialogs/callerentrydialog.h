#pragma once

#include "callerdata/callerentry.h"
#include "dialogs/dialogprocedure.h"

#include <cstddef>
#include <string>

namespace callerdata {
class Settings;
}

namespace dialogs {

class DirectoryWindowHost;

// Dialog 530 "Edit: caller-number to name": one directory entry with its number 110, name 120,
// service 413 ("Srv" or "Srv/AddSrv"), call statistics 629, notes 682, "always reject" 724 with
// the busy tone 950 or the announcement 951 from the file 482 (chosen with 117), and 591, which
// keeps the entry's calls from the note program. 456 explains the fields, 678 stores the entry
// in the network server's directory and 824 edits the action rule of its number.
//
// On OK the fields are checked in the order of the form (the first failure is told and its field
// takes the focus), the entry is taken over and its announcement is kept in the settings'
// reject-message list.
class CallerEntryDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 530;
    static constexpr int NumberEdit = 110;
    static constexpr int NameEdit = 120;
    static constexpr int ServiceEdit = 413;
    static constexpr int Statistics = 629;
    static constexpr int NotesEdit = 682;
    static constexpr int RejectBox = 724;
    static constexpr int BusyToneButton = 950;
    static constexpr int MessageButton = 951;
    static constexpr int FileEdit = 482;
    static constexpr int SearchButton = 117;
    static constexpr int NoForwardingBox = 591;
    static constexpr int InfoButton = 456;
    static constexpr int ServerButton = 678;
    static constexpr int ActionButton = 824;

    static constexpr std::size_t MaxNumberLength = 21;
    static constexpr std::size_t MaxNameLength = 26;
    static constexpr std::size_t MaxServiceLength = 5;
    static constexpr std::size_t MaxNotesLength = 240;
    static constexpr std::size_t MaxFileLength = 255;

    static constexpr int InputErrorCaptionId = 103;
    static constexpr int NoNumberId = 2206; // "\nYou must supply a number !"
    static constexpr int NoNameId = 2208; // "\nYou must supply a name !"
    static constexpr int InvalidServiceId = 2209; // "\nInvalid service !"
    static constexpr int WholeNumberId
        = 2270; // "You need to specify the whole number including the area code."
    static constexpr int InvalidFileId = 4103; // "The ALW-file for reject-message is invalid"

    // `entry` null: a new entry.
    CallerEntryDialog(
        const callerdata::CallerEntry* entry, callerdata::Settings& settings, DirectoryWindowHost& host);

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    // The entry as the user confirmed it.
    const callerdata::CallerEntry& entry() const { return m_entry; }

private:
    // Checks the fields and takes them over; false (after telling the user) when one is wrong.
    bool store(DialogHost& host);
    void refuse(DialogHost& host, int field, int messageId);
    void enableRejectControls(DialogHost& host);
    void keepAnnouncement(const std::string& file);
    std::string statistics() const;

    callerdata::CallerEntry m_entry {};
    // The entry as the dialog got it, whose announcement is the one to edit.
    callerdata::CallerEntry m_original {};
    bool m_new;
    callerdata::Settings& m_settings;
    DirectoryWindowHost& m_host;
};

} // namespace dialogs

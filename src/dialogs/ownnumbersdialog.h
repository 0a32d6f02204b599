#pragma once

#include "callerdata/msnentry.h"
#include "callerdata/objectarray.h"
#include "dialogs/dialogprocedure.h"

#include <functional>
#include <string>

namespace callerdata {
class Settings;
}

namespace dialogs {

// Dialog 750 "Define names for own last digits or numbers" (command 372): the own-number table
// in the list 110, one line per entry, with New 220, Change 113 (or a double click) and
// Delete 140. Each entry is edited in its own dialog (`edit`); the table is changed on a copy
// and taken over with OK, in the order shown, new entries last.
class OwnNumbersDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 750;
    static constexpr int List = 110;
    static constexpr int NewButton = 220;
    static constexpr int ChangeButton = 113;
    static constexpr int DeleteButton = 140;

    // Edits `entry` in place; false when the user cancelled.
    using Editor = std::function<bool(callerdata::MsnEntry& entry)>;

    OwnNumbersDialog(callerdata::Settings& settings, Editor edit);

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    // The line of an entry in the list: the number in a column of its own, then the name.
    static std::string line(const callerdata::MsnEntry& entry);

private:
    void fill(DialogHost& host, int select);
    void change(DialogHost& host);
    callerdata::MsnEntry& entry(std::size_t index);

    callerdata::Settings& m_settings;
    Editor m_edit;
    callerdata::ObjectArray m_entries;
};

} // namespace dialogs

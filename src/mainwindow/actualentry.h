#pragma once

#include "callerdata/msnentry.h"
#include "dialogs/callerdialog.h"
#include "mainwindow/subsystems.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace callerdata {
class AreaLookup;
class Settings;
struct CallRecord;
} // namespace callerdata

namespace mainwindow {

class MainWindow;
class MainWindowView;

// The caller dialog of a call line (command 120, F2 or Enter): the selected call shown in
// dialog 300 and, on OK, the caller named in the caller directory with the notes and reject
// mark of the dialog, a note to this call appended to Tarvolin.txt, the entry sent to the
// network server where the settings ask for it, the directory written, and the list line
// replaced by the changed call with the list's names looked up again.
class ActualEntry final : private dialogs::CallerDialog::Actions {
public:
    // String ids.
    static constexpr int Capi20ServiceId = 2214; // "Service:  %02X"
    static constexpr int Capi11ServiceId = 2200; // "Service: %02X/%02X"
    static constexpr int RejectedId = 2202; // "(rejected)"
    static constexpr int OneCallAtId = 2255; // "1 Call at %s"
    static constexpr int CallTimeFormatId = 2267; // "%d.%m.%y at %H:%M Uhr"
    static constexpr int CallsPreviousAtId = 2268; // "%ld Calls, previous at %s"
    static constexpr int NoCdProgramId = 2247;
    static constexpr int CdProgramUnusableId = 2248;
    static constexpr int ErrorCaptionId = 107;
    static constexpr const char* KlickTelButton = "&KlickTel Anfrage";

    ActualEntry(MainWindow& window, MainWindowView& view, callerdata::Settings& settings, Subsystems parts,
        std::filesystem::path programDirectory, const callerdata::AreaLookup& areas);

    // Runs the dialog for the selected line; nothing without one.
    void run();

    // What the dialog shows for `record`.
    dialogs::CallerDialog::Fields FieldsFor(const callerdata::CallRecord& record);

private:
    void dial(const std::string& number) override;
    void lookUp(const std::string& number) override;
    std::optional<std::string> configure() override;

    std::string calledText(const callerdata::CallRecord& record) const;
    // Takes the dialog's choice over into `record` and the caller directory.
    void accept(callerdata::CallRecord& record, const dialogs::CallerDialog::Choice& choice);
    // The number check of the dialling, with its message; the cleaned number when it passes.
    std::optional<std::string> checkedNumber(const std::string& number);

    MainWindow& m_window;
    MainWindowView& m_view;
    callerdata::Settings& m_settings;
    Subsystems m_parts;
    std::filesystem::path m_programDirectory;
    const callerdata::AreaLookup& m_areas;
    // The called number and service of the open dialog's call, for its configure button.
    std::string m_calledNumber;
    std::uint32_t m_service = 0;
};

} // namespace mainwindow

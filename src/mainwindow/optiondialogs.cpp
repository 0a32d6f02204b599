/*
 * Runs the option dialogs bound to the main window's menu commands. The constructor registers one
 * handler per command, and each handler builds a dialog over the shared settings and runs it
 * modally through the window. Only when the dialog ends with Ok does the handler save the settings
 * and apply the change: it rebuilds the list, updates menu items, restarts the CAPI side or calls
 * the DDE callback. capi20() picks between dialog templates by the interface in use. The special
 * configuration can also be opened from inside the general dialog, and then its restart waits for
 * general() to finish.
 */
#include "mainwindow/optiondialogs.h"

#include "base/fixedtext.h"
#include "callerdata/settings.h"
#include "dialogs/ddeoptionsdialog.h"
#include "dialogs/doubleclickdialog.h"
#include "dialogs/generaloptionsdialog.h"
#include "dialogs/lessgeneraloptionsdialog.h"
#include "dialogs/listoptionsdialog.h"
#include "dialogs/noteoptionsdialog.h"
#include "dialogs/ownnumberdialog.h"
#include "dialogs/ownnumbersdialog.h"
#include "dialogs/specialconfigurationdialog.h"
#include "mainwindow/callcore.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowview.h"
#include "monitor/commandids.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <cstring>

namespace mainwindow {

namespace {

using dialogs::DialogHost;

constexpr int NoteLibraryFailedTextId = 2095;
constexpr int MessageCaptionId = 100;
constexpr int SuppressedNumberTextId = 2413;

// Looks up a text by id in the platform's string table; used for message boxes and for the marker
// of a suppressed number.
std::string text(int id)
{
    return platform::services().strings->text(id);
}

} // namespace

OptionDialogs::OptionDialogs(MainWindow& window, MainWindowView& view, callerdata::Settings& settings,
    CallCore& core, dialogs::ListStyleChooser& chooser)
    : m_window(window)
    , m_view(view)
    , m_settings(settings)
    , m_core(core)
    , m_chooser(chooser)
    , m_recording(window, settings, core)
{
    // Binds a member without arguments to a command id; the handler ignores the Command it gets.
    // The lambda captures `this`, so these handlers must not run after this object is gone.
    const auto bind = [this](int id, void (OptionDialogs::*run)()) {
        m_window.setCommandHandler(id, [this, run](const Command&) { (this->*run)(); });
    };
    bind(command::GeneralOptions, &OptionDialogs::general);
    bind(command::LessGeneralOptions, &OptionDialogs::lessGeneral);
    bind(command::ListFontOptions, &OptionDialogs::listOptions);
    bind(command::DoubleClickOptions, &OptionDialogs::doubleClick);
    bind(command::MsnNames, &OptionDialogs::ownNumbers);
    bind(command::DdeOptions, &OptionDialogs::ddeOptions);
    bind(command::NoteOptions, &OptionDialogs::noteOptions);
    bind(command::NoteReporting, &OptionDialogs::noteReporting);
    // Bound separately because specialConfiguration takes an argument: from the menu it restarts
    // the CAPI side itself.
    m_window.setCommandHandler(
        command::SpecialConfiguration, [this](const Command&) { specialConfiguration(true); });
}

bool OptionDialogs::capi20() const
{
    // The interface in use; without one, the one the settings prefer.
    if (m_window.control().access())
        return m_window.control().capi20();
    return m_settings.UseCapi20 != 0;
}

// Every confirmed dialog ends here: the settings are marked changed and then written at once.
void OptionDialogs::save()
{
    m_settings.markDirty();
    m_settings.Save(callerdata::Settings::AlsoDirectory::No);
}

void OptionDialogs::restartCapiSide()
{
    // A network client has no CAPI side of its own.
    if (m_window.networkRole() != net::NetworkRole::Client)
        m_window.command(command::RecreateMonitor);
}

void OptionDialogs::general()
{
    // Set from inside the general dialog when the special configuration is confirmed there. That
    // restart is deferred to the end of general(), so the CAPI side restarts at most once even if
    // both dialogs are confirmed.
    bool specialTaken = false;
    dialogs::GeneralOptionsDialog::Buttons buttons;
    buttons.special = [this, &specialTaken] { specialTaken |= specialConfiguration(false); };
    // The last-digits button exists only for CAPI 2.0, and only then is the template with that
    // field used.
    const bool digits = capi20();
    if (digits)
        buttons.lastDigits = [this] { m_window.command(command::EazDigits); };
    dialogs::GeneralOptionsDialog dialog(m_settings, std::move(buttons));
    const int id = digits ? dialogs::GeneralOptionsDialog::TemplateId
                          : dialogs::GeneralOptionsDialog::TemplateWithoutDigits;
    const bool taken = m_window.runDialog(id, dialog) == DialogHost::Ok;
    if (taken) {
        // Calls without a number show the text the user chose for them.
        const std::string suppressed = text(SuppressedNumberTextId);
        const std::string_view unknown = base::fixedText(m_settings.UnknownNumberText);
        monitor::CallList& calls = m_window.callList();
        // Any caller number that does not start with a digit and is not exactly the suppressed
        // text gets the unknown-number text. For example, "" and "+49..." are rewritten, "0301234"
        // stays, and the suppressed text itself stays.
        for (std::size_t i = 0; i < calls.count(); ++i) {
            callerdata::CallRecord& call = calls.at(i);
            const std::string_view number = call.callerNumber();
            const bool digit = !number.empty() && number[0] >= '0' && number[0] <= '9';
            if (!digit && number != suppressed)
                call.setDisplayNumber(unknown);
        }
        m_view.setAlwaysOnTop(m_settings.AlwaysOnTop != 0);
        m_window.applyRejectHotKey();
        save();
        m_window.post(command::RebuildList);
    }
    // Either dialog being confirmed restarts the CAPI side, once.
    if (taken || specialTaken)
        restartCapiSide();
}

void OptionDialogs::lessGeneral()
{
    dialogs::LessGeneralOptionsDialog dialog(
        m_settings, [this](const std::string& file) { return m_recording.record(file); });
    if (m_window.runDialog(dialogs::LessGeneralOptionsDialog::TemplateId, dialog) == DialogHost::Ok)
        save();
}

void OptionDialogs::listOptions()
{
    // Remembered before the dialog so that applyListSettings learns whether the status line was
    // switched on or off.
    const bool statusLine = m_settings.ShowStatusLine != 0;
    dialogs::ListOptionsDialog dialog(m_settings, m_chooser);
    if (m_window.runDialog(dialogs::ListOptionsDialog::TemplateId, dialog) != DialogHost::Ok)
        return;
    m_window.applyListSettings(statusLine != (m_settings.ShowStatusLine != 0));
    save();
    m_window.post(command::RefreshNames);
}

void OptionDialogs::doubleClick()
{
    dialogs::DoubleClickDialog dialog(m_settings);
    if (m_window.runDialog(dialogs::DoubleClickDialog::TemplateId, dialog) == DialogHost::Ok)
        save();
}

void OptionDialogs::ownNumbers()
{
    using dialogs::OwnNumberDialog;
    const bool msn = capi20();
    // Edits one entry: CAPI 2.0 edits an MSN, otherwise an EAZ with its own template. The entry is
    // overwritten only when the editor is confirmed, and the returned bool tells the list dialog
    // whether it changed.
    dialogs::OwnNumbersDialog dialog(m_settings, [this, msn](callerdata::MsnEntry& entry) {
        OwnNumberDialog editor(entry, msn ? OwnNumberDialog::Kind::Msn : OwnNumberDialog::Kind::Eaz);
        if (m_window.runDialog(msn ? OwnNumberDialog::TemplateId : OwnNumberDialog::EazTemplateId, editor)
            != DialogHost::Ok)
            return false;
        entry = editor.entry();
        return true;
    });
    if (m_window.runDialog(dialogs::OwnNumbersDialog::TemplateId, dialog) != DialogHost::Ok)
        return;
    save();
    // The list shows the own numbers' names.
    m_window.post(command::RebuildList);
}

void OptionDialogs::ddeOptions()
{
    // Copied before the dialog, which writes into the same settings. After Ok the callback runs
    // only if either name differs and a callback has been set.
    const std::string service(base::fixedText(m_settings.DdeServiceName));
    const std::string topic(base::fixedText(m_settings.DdeTopicName));
    dialogs::DdeOptionsDialog dialog(m_settings);
    if (m_window.runDialog(dialogs::DdeOptionsDialog::TemplateId, dialog) != DialogHost::Ok)
        return;
    save();
    if ((service != base::fixedText(m_settings.DdeServiceName)
            || topic != base::fixedText(m_settings.DdeTopicName))
        && m_ddeNamesChanged)
        m_ddeNamesChanged();
}

// Returns whether the dialog was confirmed so general() can combine it with its own result;
// general() passes false so the restart is left to it.
bool OptionDialogs::specialConfiguration(bool restart)
{
    using dialogs::SpecialConfigurationDialog;
    SpecialConfigurationDialog dialog(m_settings);
    // The services are chosen only for CAPI 1.1; CAPI 2.0 listens for a fixed set.
    const int id = capi20() ? SpecialConfigurationDialog::TemplateWithoutServices
                            : SpecialConfigurationDialog::TemplateId;
    if (m_window.runDialog(id, dialog) != DialogHost::Ok)
        return false;
    save();
    if (restart)
        restartCapiSide();
    return true;
}

void OptionDialogs::noteOptions()
{
    dialogs::NoteOptionsDialog dialog(m_settings);
    if (m_window.runDialog(dialogs::NoteOptionsDialog::TemplateId, dialog) != DialogHost::Ok)
        return;
    save();
    // NoteForwarding zero is read as forwarding on. In that case the note library is started and
    // the F9 item enabled; otherwise the item is disabled and unchecked. A failed start only shows
    // a message, because the settings are already saved.
    const bool forwarding = m_settings.NoteForwarding == 0;
    if (forwarding && m_core.startNotes() == false)
        m_window.messageBox(text(NoteLibraryFailedTextId), text(MessageCaptionId),
            platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
    m_view.setMenuItemEnabled(command::NoteReporting, forwarding);
    m_view.setMenuItemChecked(command::NoteReporting, forwarding && m_settings.NoteOption != 0);
}

void OptionDialogs::noteReporting()
{
    // F9 does nothing while NoteForwarding is nonzero. Otherwise it flips NoteOption between 0 and
    // 1, shows the new state in the menu and status line, and saves.
    if (m_settings.NoteForwarding != 0)
        return;
    m_settings.NoteOption = m_settings.NoteOption != 0 ? 0 : 1;
    m_view.setMenuItemChecked(command::NoteReporting, m_settings.NoteOption != 0);
    m_view.setStatusText(
        MainWindowView::StatusText, m_settings.NoteOption != 0 ? ReportingOnText : ReportingOffText);
    save();
}

} // namespace mainwindow

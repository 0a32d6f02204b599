/*
 * Runs the ringing and extra-display option dialogs and serves as the callback object for them.
 * Both dialogs start from the window's current ring settings. Their test buttons apply the
 * dialog's values at once through apply(), place a test call and set m_tested. finish() then keeps
 * the result on Ok. On cancel after a test it restores the settings from before, so the test
 * leaves no lasting change.
 */
#include "mainwindow/ringingoptions.h"

#include "dialogs/demuteoptionsdialog.h"
#include "dialogs/liststylechooser.h"
#include "mainwindow/callcore.h"
#include "mainwindow/mainwindow.h"
#include "monitor/commandids.h"

namespace mainwindow {

RingingOptions::RingingOptions(
    MainWindow& window, CallCore& core, dialogs::ListStyleChooser& chooser, Store store, ListLayout layout)
    : m_window(window)
    , m_core(core)
    , m_chooser(chooser)
    , m_store(std::move(store))
    , m_layout(layout)
{
    window.setCommandHandler(command::RingingOptions, [this](const Command&) { edit(); });
    window.setCommandHandler(command::ExtraWindowOptions, [this](const Command&) { editExtraDisplay(); });
}

// Writes the store first and then the window's copy, so both hold the same settings.
void RingingOptions::apply(const actions::RingSettings& ring)
{
    m_store(ring);
    m_window.ringOptions() = ring;
}

void RingingOptions::finish(
    bool confirmed, const actions::RingSettings& before, const actions::RingSettings& result)
{
    if (confirmed)
        apply(result);
    else if (m_tested)
        apply(before);
    // Cleared so the next dialog starts without a pending restore.
    m_tested = false;
}

void RingingOptions::edit()
{
    const actions::RingSettings before = m_window.ringOptions();
    dialogs::RingingOptionsDialog dialog(before, *this);
    m_tested = false;
    const int id = m_layout == ListLayout::Large ? dialogs::RingingOptionsDialog::TemplateId
                                                 : dialogs::RingingOptionsDialog::SmallTemplateId;
    const bool confirmed = m_window.runDialog(id, dialog) == dialogs::DialogHost::Ok;
    finish(confirmed, before, dialog.ring());
}

void RingingOptions::editExtraDisplay()
{
    const actions::RingSettings before = m_window.ringOptions();
    dialogs::ExtraDisplayOptionsDialog dialog(before, *this);
    m_tested = false;
    const bool confirmed = m_window.runDialog(dialogs::ExtraDisplayOptionsDialog::TemplateId, dialog)
        == dialogs::DialogHost::Ok;
    finish(confirmed, before, dialog.ring());
}

std::optional<std::int32_t> RingingOptions::demuteOptions(std::int32_t mode)
{
    dialogs::DemuteOptionsDialog dialog(mode);
    if (m_window.runDialog(dialogs::DemuteOptionsDialog::TemplateId, dialog) != dialogs::DialogHost::Ok)
        return std::nullopt;
    return dialog.mode();
}

void RingingOptions::testCall(const actions::RingSettings& ring)
{
    apply(ring);
    m_tested = true;
    m_core.placeTestCall(monitor::TestCall::Dialog::RingingOptions);
}

std::optional<std::uint32_t> RingingOptions::chooseColour(std::uint32_t current)
{
    return m_chooser.chooseColour(current);
}

std::optional<callerdata::LogFont> RingingOptions::chooseFont(const callerdata::LogFont& current)
{
    return m_chooser.chooseFont(current);
}

void RingingOptions::testDisplay(const actions::RingSettings& ring)
{
    // Closes any open extra display before the new settings are applied and the test call is
    // placed.
    m_core.closeExtraDisplay();
    apply(ring);
    m_tested = true;
    m_core.placeTestCall(monitor::TestCall::Dialog::ExtraDisplay);
}

} // namespace mainwindow

#pragma once

#include "actions/ringsettings.h"
#include "dialogs/extradisplayoptionsdialog.h"
#include "dialogs/liststylechooser.h"
#include "dialogs/ringingoptionsdialog.h"
#include "mainwindow/calllineformat.h"

#include <functional>

namespace mainwindow {

class CallCore;
class MainWindow;

// The ringing options (command 450, F4) and the extra display's options (command 465): both
// edit the ring settings that Tarvolin.Act keeps with the action list. A confirmed dialog's
// settings are stored and take effect at once. The test buttons apply the dialog's values and
// place a test call; when the dialog is then cancelled, the settings from before come back.
class RingingOptions final : private dialogs::RingingOptionsDialog::Actions,
                             private dialogs::ExtraDisplayOptionsDialog::Actions {
public:
    // Puts ring settings in place in the action list and writes its file; false when the file
    // could not be written.
    using Store = std::function<bool(const actions::RingSettings&)>;

    // Takes the window's commands 450 and 465; it lives as long as the window.
    RingingOptions(
        MainWindow& window, CallCore& core, dialogs::ListStyleChooser& chooser, Store store, ListLayout layout);

    void edit();
    void editExtraDisplay();

private:
    // Stores `ring` and hands it to the window's ringing.
    void apply(const actions::RingSettings& ring);
    // After a dialog: its result applied, or after a test the settings from before again.
    void finish(bool confirmed, const actions::RingSettings& before, const actions::RingSettings& result);

    std::optional<std::int32_t> demuteOptions(std::int32_t mode) override;
    void testCall(const actions::RingSettings& ring) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t current) override;
    std::optional<callerdata::LogFont> chooseFont(const callerdata::LogFont& current) override;
    void testDisplay(const actions::RingSettings& ring) override;

    MainWindow& m_window;
    CallCore& m_core;
    dialogs::ListStyleChooser& m_chooser;
    Store m_store;
    ListLayout m_layout;
    bool m_tested = false;
};

} // namespace mainwindow

/*
 * Lets the user edit the network settings in a modal dialog. The settings' current values seed the
 * dialog, and each choice it applies is written back and the network restarted through the main
 * window.
 */
#include "mainwindow/networkoptions.h"

#include "base/fixedtext.h"
#include "callerdata/settings.h"
#include "dialogs/networkdialog.h"
#include "mainwindow/mainwindow.h"
#include "platform/datagramnetwork.h"

namespace mainwindow {

void NetworkOptions::edit()
{
    using Choice = dialogs::NetworkDialog::Choice;
    // The settings store switches as nonzero numbers and texts in fixed fields, while the dialog
    // works with bools and strings.
    const Choice current { m_settings.NetClient != 0, std::string(base::fixedText(m_settings.NetPort)),
        std::string(base::fixedText(m_settings.NetServerAddress)), m_settings.NetClearAtMidnight != 0,
        m_settings.NetOption2 != 0, m_settings.NetSendEntries != 0, m_settings.NetDialLocal != 0 };
    const auto apply = [this](const Choice& choice) {
        m_settings.NetClient = choice.client ? 1 : 0;
        base::setFixedText(m_settings.NetPort, choice.port);
        base::setFixedText(m_settings.NetServerAddress, choice.serverAddress);
        m_settings.NetClearAtMidnight = choice.clearAtMidnight ? 1 : 0;
        m_settings.NetOption2 = choice.preload ? 1 : 0;
        m_settings.NetSendEntries = choice.entriesToServer ? 1 : 0;
        m_settings.NetDialLocal = choice.dialLocally ? 1 : 0;
        m_settings.markDirty();
        // The dialog gets false when the restarted network took up no role.
        return m_window.restartNetwork() != net::NetworkRole::None;
    };
    dialogs::NetworkDialog dialog(current, m_network.ownAddress(), apply);
    // Runs through the main window so the modal counter covers the dialog; its result is not used.
    m_window.runDialog(dialogs::NetworkDialog::TemplateId, dialog);
}

} // namespace mainwindow

// The network settings (command 286, dialog 1200): the choice is stored in the settings, the
// network starts anew with it, and a choice the network cannot start with is taken back.

#include "base/fixedtext.h"
#include "callerdata/arealookup.h"
#include "dialogs/networkdialog.h"
#include "mainwindow/callcore.h"
#include "mainwindow/networkoptions.h"
#include "mainwindow/windownethost.h"
#include "monitor/commandids.h"
#include "net/netlink.h"
#include "net/netpacket.h"
#include "net/netscrambler.h"
#include "support/fakedatagramnetwork.h"
#include "unit/mainwindow/mainwindowfixture.h"

namespace {

using dialogs::NetworkDialog;
using monitortest::FakeDialogHost;

// Joins a real NetLink over a fake datagram network to a CallCore, a WindowNetHost and the window,
// and routes the network options command to NetworkOptions::edit() while counting its runs.
class NetworkOptionsCommand : public monitortest::MainWindowFixture {
protected:
    void SetUp() override
    {
        // The own address and host name fill string 4505's %s, giving the dialog's own-address
        // line.
        datagrams.own = { "192.168.1.20", "office-pc", 0 };
        services.strings.set(4505, "Own IP-Adress:  %s");
        services.strings.set(4544, "Tarvolin-Server %s: no connection");
        const mainwindow::Subsystems none = mainwindow::Subsystems::none();
        // Every part is the empty one except the fourth, which is the fixture's NetLink, so the
        // network the window restarts is this link.
        const mainwindow::Subsystems parts { none.actions, none.notifier, none.dialOut, link, none.cdLookup,
            none.launcher };
        core = std::make_unique<mainwindow::CallCore>(*settings, view, dir.path(),
            mainwindow::ListLayout::Large, callerdata::AreaLookup::BuiltIn(), parts);
        netHost = std::make_unique<mainwindow::WindowNetHost>(view, *core);
        link.attach(netHost.get());
        create(testsupport::ListeningMonitor::factory(), parts);
        // The core and the net host get the window only here, because window is set by create().
        core->attach(*window);
        netHost->attach(window.get());
        // As the program connects it.
        options = std::make_unique<mainwindow::NetworkOptions>(*window, *settings, datagrams);
        window->setCommandHandler(command::NetworkOptions, [this](const mainwindow::Command&) {
            ++dialogsRun;
            options->edit();
        });
    }
    void TearDown() override
    {
        // The window must go while link still exists: link belongs to this derived fixture and is
        // destroyed before the base fixture's window would be.
        window->destroy();
        link.attach(nullptr);
        window.reset();
    }

    // The tags of what the network sent since the last look.
    std::string sentTags()
    {
        std::string tags;
        // Each datagram is decoded with a default NetScrambler; one that does not decode adds no
        // tag.
        for (const auto& datagram : datagrams.takeSent()) {
            if (const auto packet = net::NetPacket::received(datagram.bytes, net::NetScrambler()))
                tags += packet->tag();
        }
        return tags;
    }

    testsupport::FakeDatagramNetwork datagrams;
    // In Off mode the trace writes nothing.
    net::NetTrace trace { dir.path(), net::NetTrace::Mode::Off, services.clock };
    net::NetLink link { *settings, datagrams, loop, services.clock, trace };
    std::unique_ptr<mainwindow::CallCore> core;
    std::unique_ptr<mainwindow::WindowNetHost> netHost;
    std::unique_ptr<mainwindow::NetworkOptions> options;
    int dialogsRun = 0;
};

TEST_F(NetworkOptionsCommand, AClientChoiceIsStoredAndTheNetworkRestartsAsClient)
{
    EXPECT_TRUE(window->handles(command::NetworkOptions));
    EXPECT_EQ(window->networkRole(), net::NetworkRole::None);
    ASSERT_NE(window->control().monitor(), nullptr);

    // The script runs while the dialog is open and drives it the way a user would.
    view.dialogScript = [&](int id, FakeDialogHost& host) {
        ASSERT_EQ(id, NetworkDialog::TemplateId);
        EXPECT_EQ(host.text(NetworkDialog::OwnAddressText), "Own IP-Adress:  192.168.1.20  (office-pc)");
        EXPECT_EQ(host.text(NetworkDialog::PortEdit), "1328") << "a port is proposed";
        EXPECT_TRUE(host.checked(NetworkDialog::ServerRadio));
        // In the server role the client's options are greyed.
        host.click(NetworkDialog::DialLocallyBox);
        EXPECT_FALSE(host.checked(NetworkDialog::DialLocallyBox));

        host.click(NetworkDialog::ClientRadio);
        host.click(NetworkDialog::DialLocallyBox);
        EXPECT_TRUE(host.checked(NetworkDialog::DialLocallyBox));
        host.click(NetworkDialog::ClearAtMidnightBox);
        EXPECT_FALSE(host.checked(NetworkDialog::ClearAtMidnightBox));
        // A client needs its server's address.
        host.setText(NetworkDialog::ServerAddressEdit, "tarvolin-server");
        // A host name instead of a numeric address is refused: result() stays false, the dialog
        // stays open and message 4502 is shown.
        host.click(dialogs::DialogHost::Ok);
        EXPECT_FALSE(host.result());
        EXPECT_EQ(services.messageBox.shown().back().text, "#4502");
        host.setText(NetworkDialog::ServerAddressEdit, "192.168.1.10");
        host.click(dialogs::DialogHost::Ok);
    };
    window->command(command::NetworkOptions);
    ASSERT_EQ(dialogsRun, 1);

    EXPECT_EQ(window->networkRole(), net::NetworkRole::Client);
    // A client takes its calls from the server: its own line is let go.
    EXPECT_EQ(window->control().monitor(), nullptr);
    // Exactly one packet, tagged "0", was sent after the restart as client.
    EXPECT_EQ(sentTags(), "0");
    // String 4544 gives the tray tip, with the server's address and port filled into its %s.
    EXPECT_NE(view.trayTip.find("Tarvolin-Server 192.168.1.10:1328: no connection"), std::string::npos);
    EXPECT_TRUE(settings->SettingsDirty);
    // A fresh Settings read from the same directory proves the choice reached the file, not only
    // memory.
    settings->Save(callerdata::Settings::AlsoDirectory::No);

    callerdata::Settings restarted(dir.path(), screen);
    EXPECT_EQ(restarted.NetClient, 1);
    EXPECT_EQ(base::fixedText(restarted.NetPort), "1328");
    EXPECT_EQ(base::fixedText(restarted.NetServerAddress), "192.168.1.10");
    EXPECT_EQ(restarted.NetDialLocal, 1);
    EXPECT_EQ(restarted.NetClearAtMidnight, 0);
}

TEST_F(NetworkOptionsCommand, AClientWithoutLocalDiallingHasNoDiallingParameters)
{
    int dialogs = 0;
    view.dialogScript = [&](int, FakeDialogHost& host) {
        ++dialogs;
        host.click(dialogs::DialogHost::Cancel);
    };
    // The client settings are set directly and applied with restartNetwork(), so no dialog is
    // involved.
    base::setFixedText(settings->NetPort, "1328");
    base::setFixedText(settings->NetServerAddress, "192.168.1.10");
    settings->NetClient = 1;
    ASSERT_EQ(window->restartNetwork(), net::NetworkRole::Client);
    // Without local dialling the command opens no dialog and shows message 2132 instead.
    window->command(command::DialingParameters);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(services.messageBox.shown().back().text, "#2132");
    // Dialling locally, the client has its own.
    settings->NetDialLocal = 1;
    window->command(command::DialingParameters);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(NetworkOptionsCommand, APortTheNetworkCannotUseIsTakenBackAndTheDialogStaysOpen)
{
    // Every bind now fails, so no port the user enters can start the network.
    datagrams.failure = platform::DatagramNetwork::Failure::Bind;
    bool scripted = false;
    view.dialogScript = [&](int, FakeDialogHost& host) {
        scripted = true;
        host.setText(NetworkDialog::PortEdit, "80");
        // Ok fails, message 4513 appears and the settings go back to what they were before the
        // dialog, here an empty port.
        host.click(dialogs::DialogHost::Ok);
        EXPECT_FALSE(host.result());
        EXPECT_EQ(services.messageBox.shown().back().caption, "#4513");
        EXPECT_EQ(base::fixedText(settings->NetPort), "") << "the previous settings are back";
        host.click(dialogs::DialogHost::Cancel);
        // Cancel without a stored port says that the network stays off.
        EXPECT_EQ(services.messageBox.shown().back().text, "#4509");
    };
    window->command(command::NetworkOptions);
    ASSERT_TRUE(scripted);
    // After the refused choice the role stays None and the monitor keeps its registration.
    EXPECT_EQ(window->networkRole(), net::NetworkRole::None);
    EXPECT_NE(window->control().monitor(), nullptr);
}

} // namespace

// The main window in this process, on Xvfb, monitoring an isdnsim exchange through the real
// libcapi20: start-up, the retries while the exchange is missing, deactivation, the line check,
// the keys that reject a call, the keyboard hook and the Scroll-Lock LED.

#include "gui/mainwindow/guifixture.h"
#include "mainwindow/linecheckwindow.h"
#include "mainwindow/windowddehost.h"
#include "notify/ddeserver.h"
#include "monitor/commandids.h"
#include "platform/desktopproperties.h"
#include "platform/keyboardled.h"
#include "platform/linux/sdbusconnection.h"
#include "platform/linux/sdbusddeservice.h"
#include "platform/windowcommandsender.h"
#include "ui/qtdialoghost.h"
#include "support/privatesessionbus.h"
#include "ui/windows1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <iterator>

namespace guitest {
namespace {

std::vector<std::string> listLines(const ui::QtMainWindow& view)
{
    std::vector<std::string> lines;
    for (int i = 0; i < view.listCount(); ++i)
        lines.push_back(view.listLine(i));
    return lines;
}

const std::string WaitingLine = "** CAPI-interface not ready - please wait **";

} // namespace

TEST_F(MainWindowGui, TheWindowComesUpAnnouncedAndListeningAtTheExchange)
{
    create();
    ASSERT_TRUE(runUntil([] { return listening(); }, 5s));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Tarvolin"));
    EXPECT_EQ(view->statusField(2520)->text(), QStringLiteral("0"));

    std::string root;
    ASSERT_EQ(runTool({ "xprop", "-root", "hTarvolinWnd32" }, &root), 0);
    char expected[32];
    std::snprintf(expected, sizeof expected, "0x%x", static_cast<unsigned>(view->winId()));
    EXPECT_NE(root.find(expected), std::string::npos) << root;

    const std::string status = exchangeCommand({ "status" }).value_or("");
    EXPECT_EQ(applications(), 1u);
    EXPECT_NE(status.find(R"("listens":[{"controller":1,"infoMask":"0x0000003F","cipMask":"0x1FFF03FF")"),
        std::string::npos)
        << status;
}

TEST_F(MainWindowGui, StartUpRetriesWaitForAnExchangeThatComesLater)
{
    GuiEnvironment::stopExchange();
    create();
    runFor(3s);
    const auto waiting = listLines(*view);
    ASSERT_FALSE(waiting.empty());
    for (const std::string& line : waiting)
        EXPECT_EQ(line, WaitingLine);
    EXPECT_EQ(window->control().monitor(), nullptr);

    GuiEnvironment::startExchange();
    ASSERT_TRUE(runUntil([] { return listening(); }, 5s));
    runFor(300ms);
    EXPECT_TRUE(listLines(*view).empty());
}

TEST_F(MainWindowGui, WithoutCapiAfterTheFirstMinuteTheWindowWaitsForTheExchangeAndTakesItWhenItComes)
{
    GuiEnvironment::stopExchange();
    create();
    ASSERT_TRUE(runUntil([&] { return !window->startupPhase(); }, 75s));
    EXPECT_EQ(window->control().monitor(), nullptr);
    EXPECT_EQ(listLines(*view), std::vector<std::string> { WaitingLine });
    EXPECT_TRUE(view->isVisible());

    GuiEnvironment::startExchange();
    ASSERT_TRUE(runUntil([] { return listening(); }, 15s));
    EXPECT_TRUE(runUntil([&] { return listLines(*view).empty(); }, 2s));
}

TEST_F(MainWindowGui, AnExchangeThatRestartsIsShownAsGoneAndListenedToAgain)
{
    create();
    ASSERT_TRUE(runUntil([] { return listening(); }, 5s));
    ASSERT_TRUE(runUntil([&] { return !window->startupPhase(); }, 75s));
    // A call rings when the exchange goes away: its ringing ends with the line.
    window->callAnnounced();
    window->ring().RingCounter = 200;

    GuiEnvironment::stopExchange();
    EXPECT_TRUE(runUntil(
        [&] {
            const auto lines = listLines(*view);
            return std::find(lines.begin(), lines.end(), WaitingLine) != lines.end();
        },
        1s));
    EXPECT_EQ(window->control().monitor(), nullptr);
    EXPECT_FALSE(window->ring().ringing);
    EXPECT_EQ(window->ring().RingCounter, 0);

    runFor(2s);
    GuiEnvironment::startExchange();
    ASSERT_TRUE(runUntil([] { return listening(); }, 15s));
    EXPECT_TRUE(runUntil([&] { return listLines(*view).empty(); }, 2s));
    EXPECT_FALSE(window->reconnecting());
}

TEST_F(MainWindowGui, DeactivatingFromTheMenuReleasesAndActivatingRegistersAgain)
{
    create();
    ASSERT_TRUE(runUntil([] { return listening(); }, 5s));
    runFor(300ms);
    // File, Deactivated, from the keyboard as the user does it.
    ASSERT_EQ(runTool({ "xdotool", "key", "--delay", "100", "alt+f", "d" }), 0);
    ASSERT_TRUE(runUntil([] { return applications() == 0; }, 5s));
    EXPECT_TRUE(window->deactivated());
    EXPECT_EQ(view->statusField(2500)->text(), QStringLiteral("** Tarvolin is deactivated **"));
    EXPECT_EQ(view->currentTrayIcon(), 105);

    ASSERT_EQ(runTool({ "xdotool", "key", "--delay", "100", "alt+f", "d" }), 0);
    ASSERT_TRUE(runUntil([] { return listening(); }, 5s));
    EXPECT_EQ(view->statusField(2500)->text(), QStringLiteral("** Tarvolin is aktiv **"));
    EXPECT_EQ(view->currentTrayIcon(), 100);
}

// The line check after a reset, once per number of free B channels; each in a process and on an
// exchange of its own, so that nothing of one check is left on the line of the next.
struct LineCase {
    unsigned freeChannels;
    const char* first;
    const char* second;
};

class ResetCapiGui : public MainWindowGui, public ::testing::WithParamInterface<LineCase> { };

TEST_P(ResetCapiGui, TheLineCheckAtTheExchangeShowsFreeAndBusy)
{
    const LineCase& c = GetParam();
    create();
    ASSERT_TRUE(runUntil([] { return listening(); }, 5s));
    ASSERT_TRUE(exchangeCommand({ "channels", std::to_string(c.freeChannels) }));
    messageBox.answerNext(platform::MessageAnswer::Yes);

    // The user watches the check's window and closes it once both channels have a result.
    QString first;
    QString second;
    QString button;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<ui::QtDialogHost*>(widget);
            if (!dialog || !dialog->isVisible()
                || dialog->dialogTemplate().id != mainwindow::LineCheckWindow::TemplateId)
                continue;
            const QString result = qobject_cast<QLabel*>(dialog->control(804))->text();
            if (result.isEmpty())
                continue;
            first = qobject_cast<QLabel*>(dialog->control(802))->text();
            second = result;
            auto* close = qobject_cast<QPushButton*>(dialog->control(2));
            button = close->text();
            close->click();
        }
    });
    watch.start(50);
    window->command(command::ResetCapi);
    watch.stop();

    EXPECT_EQ(first, QString::fromLatin1(c.first));
    EXPECT_EQ(second, QString::fromLatin1(c.second));
    EXPECT_EQ(button, QStringLiteral("&Close"));
    ASSERT_EQ(messageBox.shown().size(), 2u);
    EXPECT_EQ(messageBox.shown()[1].text.rfind("The CAPI-interface has been reset.", 0), 0u);
    EXPECT_TRUE(view->centralWidget()->isEnabled());
    // The monitor listens again, on a registration of its own.
    EXPECT_TRUE(runUntil([] { return listening(); }, 5s)) << exchangeCommand({ "status" }).value_or("");
}

INSTANTIATE_TEST_SUITE_P(FreeChannels, ResetCapiGui,
    ::testing::Values(LineCase { 2, "* free *", "* free *" }, LineCase { 1, "* free *", ">> busy <<" },
        LineCase { 0, ">> busy <<", ">> busy <<" }),
    [](const ::testing::TestParamInfo<LineCase>& param) {
        return "Free" + std::to_string(param.param.freeChannels);
    });

TEST_F(MainWindowGui, F12HeldAndCtrlF12RejectTheRingingCallOnce)
{
    create();
    // Hidden, so that F12 reaches no accelerator: only the key poll and the hot key count.
    view->hideToTray();
    int rejects = 0;
    window->setCommandHandler(command::Reject, [&](const mainwindow::Command&) { ++rejects; });
    window->callAnnounced();

    // Held over several ticks, as a user holds a key.
    ASSERT_EQ(runTool({ "xdotool", "keydown", "F12" }), 0);
    runFor(1500ms);
    ASSERT_EQ(runTool({ "xdotool", "keyup", "F12" }), 0);
    runFor(300ms);
    ASSERT_EQ(runTool({ "xdotool", "key", "ctrl+F12" }), 0);
    runFor(300ms);
    EXPECT_EQ(rejects, 1);

    // The next call may be rejected again, by the global hot key this time.
    window->callAnnounced();
    ASSERT_EQ(runTool({ "xdotool", "key", "ctrl+F12" }), 0);
    EXPECT_TRUE(runUntil([&] { return rejects == 2; }, 3s));
}

TEST_F(MainWindowGui, OtherProgramsRejectAndDialThroughTheDdeServer)
{
    testsupport::PrivateSessionBus sessionBus;
    ASSERT_FALSE(sessionBus.address().empty());
    create();
    std::vector<std::intptr_t> rejects;
    std::vector<std::string> dialled;
    window->setCommandHandler(command::Reject, [&](const mainwindow::Command& c) { rejects.push_back(c.lParam); });
    window->setCommandHandler(command::Dial, [&](const mainwindow::Command& c) { dialled.push_back(*c.number()); });

    mainwindow::WindowDdeHost host(*window);
    notify::DdeServer server(*settings, host, notify::DdeServer::DebugMessages::Off);
    const auto bus = platform::SdBusConnection::openSession(loop);
    ASSERT_NE(bus, nullptr);
    const auto service = platform::SdBusDdeService::create(*bus, "Tarvolin", "Rufnummer", server);
    ASSERT_NE(service, nullptr);
    server.setService(service.get());

    // gdbus runs beside the loop, which answers it.
    auto execute = [&](const std::string& command) {
        Child gdbus({ "gdbus", "call", "--session", "--dest", "dde.Tarvolin", "--object-path", "/Rufnummer",
                        "--method", "dde.Conversation.Execute", command },
            {}, dir / "gdbus.txt");
        const std::optional<int> status = gdbus.wait(10s);
        std::ifstream in(dir / "gdbus.txt");
        return status == 0 ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("failed");
    };
    window->callAnnounced();
    EXPECT_NE(execute("f12").find("32768"), std::string::npos);
    EXPECT_NE(execute("0201 / 12-34").find("32768"), std::string::npos);
    EXPECT_NE(execute("open the door").find("uint32 0"), std::string::npos);
    runFor(300ms);
    EXPECT_EQ(rejects, std::vector<std::intptr_t> { command::AutomaticReject });
    EXPECT_EQ(dialled, std::vector<std::string> { "02011234" });
}

TEST_F(MainWindowGui, TheKeyboardHookReachesTheWindowAndOtherProgramsCannotQuitIt)
{
    create();
    view->hideToTray();
    int deMutes = 0;
    window->setCommandHandler(command::DeMute, [&](const mainwindow::Command&) { ++deMutes; });
    const auto setHook = GuiEnvironment::english->keyboardHookSetter();
    ASSERT_NE(setHook, nullptr);
    setHook(1, view->windowId());
    runFor(500ms);
    ASSERT_EQ(runTool({ "xdotool", "key", "F11" }), 0);
    EXPECT_TRUE(runUntil([&] { return deMutes > 0; }, 3s));
    setHook(0, 0);

    // A command of the window's own vocabulary that no other program may send.
    platform::desktopServices().commands->send(view->windowId(), command::Exit, 0);
    runFor(500ms);
    EXPECT_FALSE(window->quitting());
}

TEST_F(MainWindowGui, TheScrollLockLedFlashesAndIsLeftAsTheUserHadIt)
{
    create();
    platform::KeyboardLed& led = *platform::desktopServices().led;
    const std::optional<bool> before = led.scrollLockLit();
    ASSERT_TRUE(before.has_value());
    window->ring().ledFlasher = true;
    bool changed = false;
    runUntil([&] { return changed = led.scrollLockLit() != before; }, 3s);
    EXPECT_TRUE(changed);

    // Any use of the tray icon stops the flashing.
    runFor(500ms);
    window->onTrayEvent(mainwindow::MainWindow::TrayEvent::LeftButtonDown);
    runFor(300ms);
    EXPECT_EQ(led.scrollLockLit(), before);
}

TEST(Windows1252, ConvertsEveryByteAndBackAtTheEdgeOfTheWindow)
{
    // The 32 bytes from 0x80 are not Latin-1; the five that Windows-1252 leaves unused map to
    // themselves, so that every byte survives the trip.
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const QString text = ui::fromWindows1252(all);
    EXPECT_EQ(text.at(0x80 - 1), QChar(0x20AC)); // euro sign
    EXPECT_EQ(text.at(0x9F - 1), QChar(0x0178));
    EXPECT_EQ(text.at(0xFC - 1), QChar(0x00FC)); // u umlaut
    EXPECT_EQ(ui::toWindows1252(text), all);
    EXPECT_EQ(ui::toWindows1252(QStringLiteral("\u0416x")), "?x"); // no such character
}

TEST_F(MainWindowGui, DialogsAreRealisedFromTheTemplatesAndWorkThroughTheirProcedures)
{
    settings->EazMask = 0x0001;
    settings->ZeroPadding = 7;
    create();

    // The user ticks EAZ 3 in dialog 600 and presses OK.
    QTimer::singleShot(100, qApp, [] {
        auto* dialog = qobject_cast<ui::QtDialogHost*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(
            dialog->windowTitle(), QStringLiteral("Define last-digits, which should be watched for calls"));
        EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog->control(610))->isChecked());
        qobject_cast<QCheckBox*>(dialog->control(613))->click();
        qobject_cast<QPushButton*>(dialog->control(1))->click();
    });
    window->command(command::EazDigits);
    EXPECT_EQ(settings->EazMask, 0x0009);

    // In dialog 550 the list offers the zero-padding values with the current one chosen; Escape
    // (here the close box) keeps everything as it was.
    QStringList offered;
    int chosen = -1;
    QTimer::singleShot(100, qApp, [&] {
        auto* dialog = qobject_cast<ui::QtDialogHost*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* list = qobject_cast<QListWidget*>(dialog->control(551));
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        chosen = list->currentRow();
        dialog->close();
    });
    window->command(command::ZeroPadding);
    EXPECT_EQ(offered.size(), 10);
    EXPECT_EQ(offered.value(4), QStringLiteral(" 7"));
    EXPECT_EQ(chosen, 4);
    EXPECT_EQ(settings->ZeroPadding, 7);
}

} // namespace guitest

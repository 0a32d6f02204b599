// Dialling through the ISDN card: the main window's dial command goes through the dial-out and
// the monitor's link to the real libcapi20 and the simulated exchange, which answers the call
// as its far end is set (busy, unknown, no answer, answered); the status line tells the user.

#include "dialout/dialserver.h"
#include "dialout/routeddialout.h"
#include "mainwindow/windowdialhost.h"
#include "monitorendtoend.h"
#include "platform/linux/detachedprocess.h"
#include "platform/linux/termiosserialports.h"

using namespace monitore2e;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new SimulatorEnvironment);

class DialOutEndToEnd : public MonitorEndToEnd {
protected:
    DialOutEndToEnd()
    {
        settings->DialDevice = dialout::RoutedDialOut::CardDevice;
        base::setFixedText(settings->DialString, "$R");
        base::setFixedText(settings->LcrPrefix1, "01019");
        base::setFixedText(settings->LcrLocalPrefix, "0201");
    }
    ~DialOutEndToEnd() override
    {
        window.reset();
        core.reset();
    }

    // The window with the call core and the dial-out, as the program makes them.
    void startWithDialOut()
    {
        const mainwindow::Subsystems none = mainwindow::Subsystems::none();
        const mainwindow::Subsystems parts { none.actions, none.notifier, dialOut, none.network, none.cdLookup,
            none.launcher };
        core = std::make_unique<mainwindow::CallCore>(
            *settings, view, dir.path(), mainwindow::ListLayout::Large, callerdata::AreaLookup::BuiltIn(), parts);
        window = std::make_unique<mainwindow::MainWindow>(view, loop, *settings,
            mainwindow::MainWindow::Desktop { properties, activation, keys, led, &hotKey }, options,
            core->monitorFactory(), parts);
        core->attach(*window);
        dialHost.attach(window.get());
        window->create();
        ASSERT_NE(window->control().monitor(), nullptr) << "no monitor: is libcapi20 configured?";
        pumpFor(100ms);
    }

    // Dials as the dial command of the window does; the outgoing call the exchange logged.
    std::optional<isdnsim::Event> dial(const std::string& number)
    {
        const uint64_t from = sim->events().nextSequence();
        window->command(mainwindow::Command { command::Dial, 0, number });
        EXPECT_TRUE(sim->waitForMessage("CONNECT_REQ", from, 3s)) << "no CONNECT_REQ reached the exchange";
        return sim->events().waitFor(
            from, [](const isdnsim::Event& event) { return event.kind == "call"; }, 3s);
    }

    std::string status() { return view.status[mainwindow::MainWindowView::StatusText]; }

    mainwindow::WindowDialHost dialHost { view };
    dialout::NoDialServer server;
    platform::DetachedProcess launcher;
    platform::TermiosSerialPorts ports { loop };
    dialout::RoutedDialOut dialOut { *settings, dialHost, server, launcher, ports, loop,
        callerdata::AreaLookup::BuiltIn() };
};

TEST_F(DialOutEndToEnd, TheExchangeGetsTheCleanedNumberWithItsCarrierAndEachOutcomeIsShown)
{
    struct Case {
        const char* number;
        isdnsim::FarEnd farEnd;
        const char* outcome;
    };
    const Case cases[] = {
        { "(030) 12-34", isdnsim::FarEnd::Busy, "User busy" },
        { "0301/235", isdnsim::FarEnd::Unknown, "Destination not obtainable" },
        { "+0301 236", isdnsim::FarEnd::NoAnswer, "No user responding" },
    };
    startWithDialOut();
    for (const Case& c : cases) {
        std::string cleaned;
        for (const char* p = c.number; *p; ++p) {
            if (*p >= '0' && *p <= '9')
                cleaned += *p;
        }
        const std::string dialled = "01019" + cleaned;
        sim->setFarEnd(dialled, c.farEnd, 1);
        const auto call = dial(c.number);
        ASSERT_TRUE(call) << c.number;
        EXPECT_NE(call->json.find("\"direction\":\"outgoing\""), std::string::npos) << call->json;
        EXPECT_NE(call->json.find("\"to\":\"" + dialled + "\""), std::string::npos) << call->json;
        EXPECT_EQ(status(), "Call to number: " + dialled);

        // The far end's answer comes as the reason of the disconnect.
        const std::string shown = "Call to number: " + dialled + ": " + c.outcome;
        EXPECT_TRUE(pumpUntil([&] { return status() == shown; }, 5s)) << status();
        // The monitor listens again for the next call or dial.
        ASSERT_TRUE(pumpUntil([&] {
            monitor::MonitorLink* monitor = window->control().monitor();
            return monitor != nullptr && monitor->link().state() == capi::LinkState::Listening;
        }));
    }
}

TEST_F(DialOutEndToEnd, WithNineNineNineEightTheOwnNumberInTheAreaGoesWithoutCarrier)
{
    settings->DialFlags = dialout::RoutedDialOut::FlagFramed;
    base::setFixedText(settings->DialString, "**");
    startWithDialOut();
    // "9998**0201555" has a '*' inside: a number the card cannot dial, so nothing goes out.
    const uint64_t from = sim->events().nextSequence();
    window->command(mainwindow::Command { command::Dial, 0, "0201 555" });
    pumpFor(300ms);
    EXPECT_FALSE(sim->waitForMessage("CONNECT_REQ", from, 100ms));

    base::setFixedText(settings->DialString, "0");
    sim->setFarEnd("999800201555", isdnsim::FarEnd::Busy);
    const auto call = dial("0201 555");
    ASSERT_TRUE(call);
    EXPECT_NE(call->json.find("\"to\":\"999800201555\""), std::string::npos) << call->json;
}

} // namespace

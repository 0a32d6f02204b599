#pragma once

#include "callerdata/arealookup.h"
#include "mainwindow/callcore.h"
#include "support/scopeddesktopservices.h"
#include "unit/mainwindow/mainwindowfixture.h"
#include "unit/mainwindow/recordingsubsystems.h"
#include "unit/monitor/calltestsupport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace monitortest {

using namespace capitest;

// The main window with the call core in it, built as the program builds it, over the fake
// driver: calls come in as CONNECT_INDs and are answered by the real CallMonitor.
class CallCoreTest : public monitortest::MainWindowFixture {
protected:
    CallCoreTest()
    {
        calltest::setCallTexts(services.strings);
        services.clock.set(calltest::localInstant(2024, 3, 11, 10, 0));
        base::setFixedText(settings->UnknownNumberText, "no number");
        base::setFixedText(settings->UnknownNameText, "no name");
    }
    monitortest::RecordingSubsystems parts;
    // The window goes before the call core it works with, as in the program.
    ~CallCoreTest() override { window.reset(); }

    // The window with the call core in it, built as the program builds it.
    void start()
    {
        core = std::make_unique<mainwindow::CallCore>(*settings, view, dir.path(), mainwindow::ListLayout::Large,
            callerdata::AreaLookup::BuiltIn(), parts.parts());
        window = std::make_unique<mainwindow::MainWindow>(view, loop, *settings,
            mainwindow::MainWindow::Desktop { properties, activation, keys, led, &hotKey }, options,
            core->monitorFactory(), parts.parts());
        core->attach(*window);
        window->create();
        driver.clearPuts();
    }

    void call(uint32_t plci, const std::vector<uint8_t>& calling, uint16_t cip = 16)
    {
        driver.deliver(connectInd(plci, cip, number(0x81, "5551"), calling));
        capi::LinkChain::GetAndDisp();
        core->presentAnnouncedCalls(); // as the event loop does once the call is answered
    }
    // A national calling number with the presentation octet, as the network delivers it.
    void call(uint32_t plci, const std::string& digits)
    {
        std::vector<uint8_t> calling { static_cast<uint8_t>(digits.size() + 2), 0x21, 0x80 };
        for (char digit : digits)
            calling.push_back(static_cast<uint8_t>(digit));
        call(plci, calling);
    }
    void hangUp(uint32_t plci)
    {
        driver.deliver(wireMessage(0x04, 0x82, 9, cat({ le32(plci), le16(0x3490) })));
        capi::LinkChain::GetAndDisp();
    }

    std::optional<uint16_t> lastResponse() const
    {
        const auto responses = putsOf(0x02, 0x83);
        if (responses.empty())
            return std::nullopt;
        return static_cast<uint16_t>(responses.back()[12] | (responses.back()[13] << 8));
    }

    testsupport::ScopedDesktopServices desktop;
    std::unique_ptr<mainwindow::CallCore> core;
};


} // namespace monitortest

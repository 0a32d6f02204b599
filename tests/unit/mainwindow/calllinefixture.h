/*
 * Sets each call-line test up with scoped services holding the call texts, a clock fixed at now
 * and a scoped time zone. Settings live in a temporary folder, with "no name" as the text for
 * unknown names. record() builds cleared calls stamped 55 minutes before now, on the same day.
 * addMsn() registers MSNs in those settings, which the line format reads.
 */
#pragma once

// Calls of the list at a fixed instant, with settings of their own, for the tests of how a call
// line and its status texts read.

#include "callerdata/callrecord.h"
#include "callerdata/msnentry.h"
#include "callerdata/settings.h"
#include "support/fakescreen.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/monitor/calltestsupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>

namespace calltest {

class CallLineFixture : public testing::Test {
protected:
    CallLineFixture()
    {
        calltest::setCallTexts(services.strings);
        services.clock.set(now);
        settings = std::make_unique<callerdata::Settings>(dir.path(), screen);
        base::setFixedText(settings->UnknownNameText, "no name");
    }

    callerdata::CallRecord record(std::string_view number, std::string_view display, std::string_view name,
        std::uint16_t service = 1, std::string_view called = "")
    {
        // Starting from a cleared record leaves every field not set here at zero.
        callerdata::CallRecord r = callerdata::CallRecord::Cleared();
        r.setCallerNumber(number);
        r.setDisplayNumber(display);
        r.setCallerName(name);
        r.setCalledNumber(called);
        r.Service = service;
        // The stamp is 09:05 on the day of now, which is 10:00.
        r.CallTime = static_cast<std::uint32_t>(calltest::localInstant(2024, 3, 11, 9, 5));
        return r;
    }

    void addMsn(std::string_view number, std::string_view shortName)
    {
        callerdata::MsnEntry msn = callerdata::MsnEntry::Cleared();
        base::setFixedText(msn.Number, number);
        base::setFixedText(msn.ShortName, shortName);
        settings->msnEntries().Add(&msn);
    }

    testsupport::ScopedServices services;
    calltest::ScopedTimeZone zone;
    testsupport::TempDir dir;
    testsupport::FakeScreen screen;
    std::unique_ptr<callerdata::Settings> settings;
    // Monday 2024-03-11, 10:00 local time.
    const std::int64_t now = calltest::localInstant(2024, 3, 11, 10, 0);
};

} // namespace calltest

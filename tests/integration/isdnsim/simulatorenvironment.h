#pragma once

#include "capi20client.h"
#include "isdnsim/simulator.h"
#include "support/capi20config.h"
#include "support/tempdir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace isdnsim::testing {

// One simulator per test process, started before libcapi20 is first used: the library reads
// ~/.capi20rc once per process and keeps that configuration (see capi_test.cpp).
class SimulatorEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        home = std::make_unique<testsupport::TempDir>();
        SimulatorOptions options;
        // ISDNSIM_TEST_LOG=FILE keeps the exchange's event log of each test process in FILE.PID.
        if (const char* log = std::getenv("ISDNSIM_TEST_LOG"))
            options.logFile = std::string(log) + "." + std::to_string(::getpid());
        simulator = std::make_unique<Simulator>(options);
        const auto started = simulator->start();
        ASSERT_TRUE(started.ok()) << started.error;
        testsupport::configureCapi20(home->path(), simulator->port());
    }
    void TearDown() override
    {
        simulator.reset();
        home.reset();
    }

    static inline std::unique_ptr<testsupport::TempDir> home;
    static inline std::unique_ptr<Simulator> simulator;
};

} // namespace isdnsim::testing

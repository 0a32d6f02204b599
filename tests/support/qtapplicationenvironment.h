#pragma once

#include "support/xvfbserver.h"

#include <QApplication>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace testsupport {

// The display and the application once per process, for every test of a Qt suite; registered
// with ::testing::AddGlobalTestEnvironment. The application goes at the end of the tests,
// before the exit handlers take down the globals of Qt that it still uses on its way out; the
// display goes after it. Only for tests that link Qt (header only: the support library does
// not).
class QtApplicationEnvironment : public ::testing::Environment {
public:
    // `name` is the program name the application is given; it must outlive the tests.
    explicit QtApplicationEnvironment(char* name)
        : m_argv { name, nullptr }
    {
    }

    void SetUp() override
    {
        static XvfbServer server;
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override { m_application.reset(); }

private:
    int m_argc = 1;
    char* m_argv[2];
    std::unique_ptr<QApplication> m_application;
};

// Lets the application handle its events for `time`.
inline void settle(std::chrono::milliseconds time = std::chrono::milliseconds(100))
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace testsupport

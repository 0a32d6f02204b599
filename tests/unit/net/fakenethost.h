/*
 * Stands in for the window behind net::NetHost. Tests fill calls with the entries the link reads
 * through callCount and call, then compare log, announced, lines and state with what they expect.
 * Most requests only append one word to log, so a test checks their order by comparing the whole
 * vector.
 */
#pragma once

#include "callerdata/callrecord.h"
#include "net/nethost.h"

#include <string>
#include <vector>

namespace nettest {

// The window as a test sees it: a call list the test fills, and a log of what the link asked.
class FakeNetHost final : public net::NetHost {
public:
    std::size_t callCount() const override { return calls.size(); }
    const callerdata::CallRecord& call(std::size_t index) const override { return calls.at(index); }
    void clearCallList() override
    {
        calls.clear();
        // Clearing the list also drops the lost-connection lines, so after a clear lines is empty.
        lines.clear();
        log.push_back("clear");
    }
    void postReject() override { log.push_back("reject"); }
    void refreshNames() override { log.push_back("refresh"); }
    void dial(const std::string& number) override { log.push_back("dial " + number); }
    void announce(const callerdata::CallRecord& record) override
    {
        announced.push_back(record);
        log.push_back("announce");
    }
    void appendCall(const callerdata::CallRecord& record) override
    {
        calls.push_back(record);
        log.push_back("append");
    }
    void showLastCall() override { log.push_back("show"); }
    void resetRinging() override { log.push_back("ringing off"); }
    void addLostLine(const std::string& line) override { lines.push_back(line); }
    // std::erase removes every stored line equal to the text, not just the first.
    void removeLostLines(const std::string& line) override { std::erase(lines, line); }
    void showConnectionState(const std::string& text) override { state = text; }

    std::vector<callerdata::CallRecord> calls;
    std::vector<callerdata::CallRecord> announced;
    std::vector<std::string> lines;
    std::vector<std::string> log;
    std::string state;
};

} // namespace nettest

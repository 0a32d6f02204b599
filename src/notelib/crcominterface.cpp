/*
 * Keeps the link state the host reports, guarded by m_busy, and moves single blocks through the
 * link's callbacks. The host's indications set the connected flag and the parameter. Get polls
 * GetData, pausing through the pacer after each empty fetch and checking connected() every round,
 * so a dropped link or a stop request ends the wait.
 */
#include "notelib/crcominterface.h"

#include "notelib/linkpacer.h"
#include "notelib/notetrace.h"
#include "notelib/rcoresult.h"

#include <chrono>
#include <cstdio>

namespace notelib {

namespace {

constexpr std::chrono::milliseconds FetchPause { 100 };

} // namespace

void CRComInterface::connectInd(std::string_view parameter)
{
    const std::lock_guard lock(m_busy);
    m_parameter = std::string(parameter.substr(0, MaxParameter));
    m_connected = true;
}

void CRComInterface::disconnectInd(uint16_t reason)
{
    const std::lock_guard lock(m_busy);
    m_connected = false;
    m_trace.line("++RCODisconnectInd (" + std::to_string(reason) + ")\n");
}

void CRComInterface::dataInd(const char* what)
{
    const std::lock_guard lock(m_busy);
    m_trace.line(what);
}

bool CRComInterface::connected() const
{
    const std::lock_guard lock(m_busy);
    return m_connected;
}

std::string CRComInterface::connectParameter() const
{
    const std::lock_guard lock(m_busy);
    return m_parameter;
}

uint16_t CRComInterface::Send(std::span<const uint8_t> block)
{
    if (m_trace.enabled())
        m_trace.dump("CRComInterface::Send", block);
    // SendData reports success as nonzero. A zero, including the refusal of an empty callback,
    // becomes CallFailed.
    if (m_link.SendData(block) != 0)
        return rco::Ok;
    char text[64];
    std::snprintf(text, sizeof text, "**CRComInterface::Send ERROR (%d)\n", rco::CallFailed);
    m_trace.line(text);
    return rco::CallFailed;
}

uint16_t CRComInterface::Get(std::span<uint8_t> buffer, uint32_t& length, int tries)
{
    int tried = 0;
    bool stopping = false;
    do {
        // Reset every round, so a failed or empty fetch never leaves an earlier length behind.
        length = 0;
        if (m_link.GetData(buffer, length) == 0)
            return rco::CallFailed;
        // A false pause means the thread is to end: the loop stops and NotConnected is reported.
        if (length == 0 && !m_pacer.pause(FetchPause))
            stopping = true;
        ++tried;
    } while (!stopping && connected() && length == 0 && tried < tries);

    char text[64];
    std::snprintf(text, sizeof text, "  CRComInterface::Get After [%d] tries\n", tried);
    m_trace.line(text);
    // A stop or a lost link wins even over a block that has just arrived.
    if (stopping || !connected()) {
        m_trace.line("--CRComInterface::Get DISCONNECTED\n");
        return rco::NotConnected;
    }
    // Only the received part of the buffer is dumped.
    if (length > 0 && m_trace.enabled())
        m_trace.dump("CRComInterface::Get", buffer.first(length));
    return rco::Ok;
}

} // namespace notelib

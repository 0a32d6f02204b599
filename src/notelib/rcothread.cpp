#include "notelib/rcothread.h"

#include "notelib/crserverobj.h"
#include "notelib/linkpacer.h"
#include "notelib/notetrace.h"

#include <chrono>
#include <thread>

namespace notelib {

struct RCOThread::Worker {
    std::thread thread;
};

RCOThread::RCOThread(CRServerObj& server, LinkPacer& pacer, NoteTrace& trace)
    : m_server(server)
    , m_pacer(pacer)
    , m_trace(trace)
{
    // The stop request is cleared before the thread runs, not by it: a stop that comes right
    // after the start is then never lost.
    m_pacer.reset();
    m_worker = std::make_unique<Worker>();
    m_worker->thread = std::thread([this] { run(); });
}

RCOThread::~RCOThread()
{
    stop();
}

void RCOThread::stop()
{
    m_pacer.requestStop();
    if (m_worker->thread.joinable())
        m_worker->thread.join();
}

void RCOThread::run()
{
    m_trace.line("++RCOThread\n");
    while (!m_pacer.stopRequested()) {
        while (!m_server.comInterface().connected()) {
            if (!m_pacer.pause(std::chrono::milliseconds(50)))
                break;
        }
        if (m_pacer.stopRequested())
            break;
        m_server.serveConnection();
    }
    m_trace.line("--RCOThread\n");
}

} // namespace notelib

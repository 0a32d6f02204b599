#pragma once

#include <memory>

namespace notelib {

class CRServerObj;
class LinkPacer;
class NoteTrace;

// The worker thread of the link: it waits for the host to report a connection, serves it, and
// waits for the next one, until it is asked to end. Ending it (stop() or the destructor) wakes
// every wait of the link at once and joins the thread, so no callback of the host is called
// after it returns.
class RCOThread {
public:
    RCOThread(CRServerObj& server, LinkPacer& pacer, NoteTrace& trace);
    ~RCOThread();
    RCOThread(const RCOThread&) = delete;
    RCOThread& operator=(const RCOThread&) = delete;

    void stop();

private:
    void run();

    CRServerObj& m_server;
    LinkPacer& m_pacer;
    NoteTrace& m_trace;
    // A std::thread; its header reaches <semaphore.h>, which the logic around this class does
    // not include.
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace notelib

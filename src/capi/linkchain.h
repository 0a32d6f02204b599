#pragma once

namespace capi {

class CAPILink;

// The process-wide chain of link objects in creation order, and the dispatcher that fetches
// CAPI messages and offers them along it.
class LinkChain {
public:
    static CAPILink* first();

    // Fetches at most one message per CAPIAccess in the chain and offers it to that access's
    // links in chain order until one takes it. Called from the main thread only (the timer,
    // the CAPI signal, and the wait loops of announcements and the line check); a call made
    // while a dispatch is running returns at once.
    static void GetAndDisp();

    static bool dispatching();

private:
    friend class CAPILink;
    static void append(CAPILink* link);
    static void remove(CAPILink* link);
};

// The dispatcher under its usual name.
inline void GetAndDisp()
{
    LinkChain::GetAndDisp();
}

} // namespace capi

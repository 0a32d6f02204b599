/*
 * Keeps every CAPILink in one singly linked chain threaded through m_next. GetAndDisp polls each
 * access in chain order, takes one message per access per round and offers it to that access's
 * links. A static flag makes nested GetAndDisp calls return at once.
 */
#include "capi/linkchain.h"

#include "capi/capiaccess.h"
#include "capi/capilink.h"
#include "capi/tracelog.h"

namespace capi {

namespace {

CAPILink* head = nullptr;
bool running = false;

// Sets the flag for the guard's lifetime, so it is cleared on every return path.
class DispatchGuard {
public:
    DispatchGuard() { running = true; }
    ~DispatchGuard() { running = false; }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;
};

} // namespace

CAPILink* LinkChain::first()
{
    return head;
}

bool LinkChain::dispatching()
{
    return running;
}

void LinkChain::append(CAPILink* link)
{
    link->m_next = nullptr;
    CAPILink** slot = &head;
    while (*slot)
        slot = &(*slot)->m_next;
    *slot = link;
}

void LinkChain::remove(CAPILink* link)
{
    // Walking slot pointers lets the head be unlinked without a special case; a link not in the
    // chain is left alone.
    for (CAPILink** slot = &head; *slot; slot = &(*slot)->m_next) {
        if (*slot == link) {
            *slot = link->m_next;
            link->m_next = nullptr;
            return;
        }
    }
}

void LinkChain::GetAndDisp()
{
    // An empty chain, a head without access, or a call from inside a message handler returns at
    // once.
    if (!head || !head->access() || running)
        return;
    DispatchGuard guard;

    // Every round, also one that finds no message: what a link waits for may never come.
    for (CAPILink* waiting = head; waiting; waiting = waiting->next())
        waiting->checkTimeouts();

    CAPILink* link = head;
    CAPIAccess* access = link->access();
    while (link) {
        std::span<const uint8_t> bytes;
        // getMessage returning 0 means a message was fetched into bytes.
        const bool fetched = access && access->registered() && access->getMessage(bytes) == 0;
        if (!fetched) {
            // Try the next active link of the same access, or go on with the next access.
            link = link->next();
            // Inactive links of the same access are skipped; an active one polls that access
            // again, and a link of another access switches to it.
            while (link && link->access() == access && !link->active())
                link = link->next();
            if (!link)
                return;
            access = link->access();
            continue;
        }

        // A message shorter than the header ends the whole round without any link seeing it.
        if (bytes.size() < kHeaderLength)
            return;
        const CapiMessage message = CapiMessage::decode(bytes);

        bool taken = false;
        // Candidates start at the current link and are limited to its access; the first whose
        // ProcessMessage returns true takes the message.
        for (CAPILink* candidate = link; candidate; candidate = candidate->next()) {
            if (candidate->access() != access)
                continue;
            if (candidate->ProcessMessage(message)) {
                candidate->MessageVerarbeitet();
                taken = true;
                break;
            }
        }
        if (!taken) {
            if (TraceLog* trace = head ? head->trace() : nullptr) {
                trace->write("\n-->> GetAndDisp( %s, %s ) nobody accepted!",
                    trace->CommandName(message.command, access->isCapi20()),
                    trace->SubCommandName(message.subcommand));
            }
            // The polling link answers a message that no link accepted.
            link->AnswerUnclaimed(message);
        }

        // One message per access: continue with the next access in the chain.
        CAPILink* following = link->next();
        while (following && following->access() == access)
            following = following->next();
        link = following;
        if (link)
            access = link->access();
    }
}

} // namespace capi

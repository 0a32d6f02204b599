/*
 * Forwards the exported CAPI signal entry to the broadcast installed through setSignalBroadcast,
 * both guarded by one mutex.
 */
#include "capi/capisignal.h"

#include <mutex>

namespace capi {

namespace {

std::mutex broadcastMutex;
SignalBroadcast installedBroadcast;

} // namespace

void setSignalBroadcast(SignalBroadcast broadcast)
{
    std::lock_guard lock(broadcastMutex);
    installedBroadcast = std::move(broadcast);
}

} // namespace capi

extern "C" int CAPISignalFunc()
{
    // The lock is held through the call, so a concurrent install waits; 1 is returned even when
    // nothing is installed.
    std::lock_guard lock(capi::broadcastMutex);
    if (capi::installedBroadcast)
        capi::installedBroadcast(
            capi::SignalMessage::kMessage, capi::SignalMessage::kWParam, capi::SignalMessage::kLParam);
    return 1;
}

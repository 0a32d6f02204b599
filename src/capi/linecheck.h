#pragma once

namespace capi {

class CAPIAccess;
class LineCheckView;

// The line check: dials a dummy number on two links at once, so that both B channels of the
// basic-rate line are taken when both are free, and shows for each link whether its channel
// is free, busy, or cannot be checked. Runs its own loop (pumping the view's messages and
// dispatching CAPI messages) until both links have a result, 4 seconds have passed or the
// user closed the window; then waits for the user to close the window and clears both calls.
//
// 0 when a check is already running or the access is missing or not bound, else 1. Without its
// window the check would wait for ever for a user who cannot close it: it is not made then
// (nothing is dialled) and gives no answer, 0.
int StartLineCheck(CAPIAccess* access, LineCheckView& view);

// Whether a line check is running now.
bool lineCheckRunning();

} // namespace capi

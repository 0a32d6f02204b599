#pragma once

namespace capi {
class CAPIAccess;
}

namespace capi {

// The descriptor on which the CAPI library receives the messages of a registration
// (capi20_fileno of libcapi20): the main window watches it and treats its readability as the
// driver's signal, so that a message is dispatched at once instead of at the next poll.
// -1 when the registration has none or the library does not tell.
int capiFileDescriptor(const capi::CAPIAccess& access);

} // namespace capi

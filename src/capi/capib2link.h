#pragma once

#include "capi/capilink.h"

namespace capi {

// A link with a B channel: the layer-2 protocol (transparent) and the size of the data
// blocks and of the window of unconfirmed blocks, taken from the registration.
class CAPIB2Link : public CAPILink {
public:
    CAPIB2Link(CAPIAccess* access, int controller);

    uint16_t blockLength() const { return m_blockLength; }
    uint8_t window() const { return m_window; }

protected:
    uint16_t m_blockLength = 0;
    uint8_t m_window = 0;
};

} // namespace capi

/*
 * Sets the layer-2 protocol value 1 and takes the block length and window from the registration,
 * clamped to 16 and 8 bits.
 */
#include "capi/capib2link.h"

#include "capi/capiaccess.h"

#include <algorithm>

namespace capi {

CAPIB2Link::CAPIB2Link(CAPIAccess* access, int controller)
    : CAPILink(access, controller)
{
    m_b2Protocol = 1;
    // Without access, or while access is not registered, both stay 0.
    if (access) {
        m_blockLength = static_cast<uint16_t>(std::clamp(access->GetMaxLenB3Data(), 0, 0xFFFF));
        m_window = static_cast<uint8_t>(std::clamp(access->GetMaxCountB3Blocks(), 0, 0xFF));
    }
}

} // namespace capi

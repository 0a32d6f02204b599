#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick count.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual uint32_t ticks() const = 0;
};

class SystemTickSource final : public TickSource {
public:
    uint32_t ticks() const override;
};

} // namespace platform

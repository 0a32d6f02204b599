#pragma once

#include <cstddef>
#include <type_traits>

namespace base {

// An integer field of a stored record, kept as its little-endian bytes. Records built from
// such fields and from char arrays have no padding and no alignment, so their bytes are the
// bytes of the file, whatever the machine.
template <class T> class LittleEndian {
    static_assert(std::is_integral_v<T>);
    using Unsigned = std::make_unsigned_t<T>;

public:
    operator T() const
    {
        Unsigned value = 0;
        for (std::size_t i = sizeof(T); i-- > 0;)
            value = static_cast<Unsigned>((value << 8) | m_bytes[i]);
        return static_cast<T>(value);
    }

    LittleEndian& operator=(T value)
    {
        auto bits = static_cast<Unsigned>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            m_bytes[i] = static_cast<unsigned char>(bits & 0xFFu);
            bits = static_cast<Unsigned>(bits >> 8);
        }
        return *this;
    }

private:
    unsigned char m_bytes[sizeof(T)];
};

} // namespace base

#pragma once

// Inside a resource library: the tables of its language. Each library is built from the
// exports (resourceexports.cpp) and exactly one language source (tarvl32e.cpp or
// tarvl32d.cpp) that defines languageResources().

#include "reslib/resourcetypes.h"

#include <cstddef>
#include <span>

namespace reslib {

struct LanguageResources {
    int32_t language;
    std::span<const StringEntry> strings; // ascending by id
    const MenuTemplate* mainMenu;
    std::span<const DialogTemplate> dialogs; // ascending by id
};

const LanguageResources& languageResources();

// The accessors search the tables by bisection, so the language sources check their order
// at compile time.
template <typename Entry> constexpr bool isStrictlyAscending(std::span<const Entry> entries)
{
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i - 1].id >= entries[i].id)
            return false;
    }
    return true;
}

template <std::size_t N> constexpr MenuPopup popup(const char* text, const MenuItem (&items)[N])
{
    return { text, items, static_cast<uint32_t>(N) };
}

template <std::size_t N>
constexpr DialogTemplate dialog(int32_t id, uint32_t flags, int16_t cx, int16_t cy, const char* caption,
    const ControlTemplate (&controls)[N])
{
    return { id, flags, cx, cy, caption, controls, static_cast<uint32_t>(N) };
}

} // namespace reslib

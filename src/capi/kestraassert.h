#pragma once

namespace capi {

// A programming error inside the CAPI class library: reports the failed condition with the
// source unit it belongs to and stops the program. Outside input never reaches these checks.
[[noreturn]] void kestraAssertFailed(const char* condition, const char* unit);

} // namespace capi

#define KESTRA_ASSERT(condition, unit)                                                                       \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::capi::kestraAssertFailed(#condition, unit);                                                    \
    } while (false)

// The same with the condition's text given as the library has always reported it.
#define KESTRA_ASSERT_TEXT(condition, text, unit)                                                            \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::capi::kestraAssertFailed(text, unit);                                                          \
    } while (false)

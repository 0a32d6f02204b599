// A stand-in resource library for the loader's error paths. The build compiles it several
// times, each time leaving out one thing a real library has:
//   FIXTURE_ABI          the ABI version it reports
//   FIXTURE_NO_LOADTEXT  no TarvLoadText entry point
//   FIXTURE_NO_HOOK      no SetKeyboardHook entry point

#include "reslib/resourcetypes.h"

#include <cstring>

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr reslib::StringEntry kStrings[] = { { 101, "Fixture" } };
constexpr reslib::ControlTemplate kControls[]
    = { { 1, reslib::ControlKind::PushButton, 0, 4, 4, 40, 14, "OK" } };
constexpr reslib::DialogTemplate kDialogs[] = { { 672, 0, 60, 30, "Fixture", kControls, 1 } };
constexpr reslib::MenuTemplate kMenu { reslib::kMainMenuId, nullptr, 0 };

} // namespace

FIXTURE_EXPORT uint32_t TarvResourceAbi()
{
    return FIXTURE_ABI;
}
FIXTURE_EXPORT int32_t TarvResourceLanguage()
{
    return reslib::kLanguageEnglish;
}

#ifndef FIXTURE_NO_LOADTEXT
FIXTURE_EXPORT int32_t TarvLoadText(int32_t id, char* buffer, int32_t size)
{
    if (id != 101 || size < 8)
        return 0;
    std::memcpy(buffer, "Fixture", 8);
    return 7;
}
#endif

FIXTURE_EXPORT const reslib::StringEntry* TarvStringTable(uint32_t* count)
{
    *count = 1;
    return kStrings;
}
FIXTURE_EXPORT const reslib::MenuTemplate* TarvMenu(int32_t id)
{
    return id == kMenu.id ? &kMenu : nullptr;
}
FIXTURE_EXPORT const reslib::DialogTemplate* TarvDialog(int32_t id)
{
    return id == 672 ? kDialogs : nullptr;
}
FIXTURE_EXPORT const reslib::DialogTemplate* TarvDialogTable(uint32_t* count)
{
    *count = 1;
    return kDialogs;
}

#ifndef FIXTURE_NO_HOOK
FIXTURE_EXPORT void SetKeyboardHook(uint32_t, unsigned long) { }
#endif

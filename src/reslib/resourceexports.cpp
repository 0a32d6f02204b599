// The C entry points of a resource library. The program finds them with dlsym by the names
// in resourcetypes.h; everything else in the library is hidden.

#include "reslib/hookruntime.h"
#include "reslib/languageresources.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

// extern "C" keeps the names unmangled for dlsym, and default visibility exports them even though
// everything else in the library is hidden.
#define TARV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <typename Entry> const Entry* findById(std::span<const Entry> entries, int32_t id)
{
    // lower_bound needs the table ascending by id, which the language sources check at compile
    // time. With ids 1, 5, 9 and id 6, it lands on 9, which does not match, so the result is
    // nullptr.
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
        [](const Entry& entry, int32_t wanted) { return entry.id < wanted; });
    return it != entries.end() && it->id == id ? &*it : nullptr;
}

} // namespace

TARV_EXPORT uint32_t TarvResourceAbi()
{
    return reslib::kAbiVersion;
}

TARV_EXPORT int32_t TarvResourceLanguage()
{
    return reslib::languageResources().language;
}

TARV_EXPORT int32_t TarvLoadText(int32_t id, char* buffer, int32_t bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    // Terminated first, so that an unknown id still leaves the caller an empty string.
    buffer[0] = '\0';
    const reslib::StringEntry* entry = findById(reslib::languageResources().strings, id);
    if (!entry)
        return 0;
    // One byte is kept for the terminator, and the text is capped at kMaxTextLength. With
    // bufferSize 1, room is 0 and the result is an empty string with length 0.
    const std::size_t room
        = std::min<std::size_t>(static_cast<std::size_t>(bufferSize) - 1, reslib::kMaxTextLength);
    const std::size_t length = strnlen(entry->text, room);
    std::memcpy(buffer, entry->text, length);
    buffer[length] = '\0';
    // The length excludes the terminator; a longer text comes back cut to room.
    return static_cast<int32_t>(length);
}

// The pointer is into the library's static table and stays valid only while the library is loaded;
// count is optional.
TARV_EXPORT const reslib::StringEntry* TarvStringTable(uint32_t* count)
{
    const auto strings = reslib::languageResources().strings;
    if (count)
        *count = static_cast<uint32_t>(strings.size());
    return strings.data();
}

TARV_EXPORT const reslib::MenuTemplate* TarvMenu(int32_t id)
{
    const reslib::MenuTemplate* menu = reslib::languageResources().mainMenu;
    // Each library holds one menu, so any other id gives nullptr.
    return menu->id == id ? menu : nullptr;
}

TARV_EXPORT const reslib::DialogTemplate* TarvDialog(int32_t id)
{
    return findById(reslib::languageResources().dialogs, id);
}

TARV_EXPORT const reslib::DialogTemplate* TarvDialogTable(uint32_t* count)
{
    const auto dialogs = reslib::languageResources().dialogs;
    if (count)
        *count = static_cast<uint32_t>(dialogs.size());
    return dialogs.data();
}

TARV_EXPORT void SetKeyboardHook(uint32_t install, unsigned long window)
{
    reslib::HookRuntime::instance().setKeyboardHook(install, window);
}

TARV_EXPORT int32_t KeyboardHook(int code, int wParam, long lParam)
{
    return reslib::HookRuntime::instance().keyboardHook(code, wParam, lParam);
}

// The exit entry of 16-bit Windows libraries, kept because older callers look it up.
TARV_EXPORT int32_t WEP(int32_t)
{
    // Always reports success.
    return 1;
}

// The exports must match the types the program casts them to.
static_assert(std::is_same_v<decltype(&TarvResourceAbi), reslib::ResourceAbiFn>);
// A mismatch fails the build of the library, not the later cast in the program.
static_assert(std::is_same_v<decltype(&TarvResourceLanguage), reslib::ResourceLanguageFn>);
static_assert(std::is_same_v<decltype(&TarvLoadText), reslib::LoadTextFn>);
static_assert(std::is_same_v<decltype(&TarvStringTable), reslib::StringTableFn>);
static_assert(std::is_same_v<decltype(&TarvMenu), reslib::MenuFn>);
static_assert(std::is_same_v<decltype(&TarvDialog), reslib::DialogFn>);
static_assert(std::is_same_v<decltype(&TarvDialogTable), reslib::DialogTableFn>);
static_assert(std::is_same_v<decltype(&SetKeyboardHook), reslib::SetKeyboardHookFn>);
static_assert(std::is_same_v<decltype(&KeyboardHook), reslib::KeyboardHookFn>);
static_assert(std::is_same_v<decltype(&WEP), reslib::WepFn>);

#pragma once

// The data the resource libraries tarvl32e.so (English) and tarvl32d.so (German) hand to the
// program: the string table, the main menu and the dialog templates, plus the C entry points
// that give them out and the keyboard hook. Both sides of the dlopen boundary include this
// header, so every structure here is plain standard-layout data with fixed-width fields;
// the texts are zero-terminated Windows-1252 bytes owned by the library and valid for as
// long as it stays loaded.

#include <cstdint>
#include <span>

namespace reslib {

// Bumped whenever a structure or an entry point below changes, so that a program never
// interprets the data of a library built against another layout.
inline constexpr uint32_t kAbiVersion = 1;

// The languages, numbered as the settings store them.
inline constexpr int32_t kLanguageGerman = 0;
inline constexpr int32_t kLanguageEnglish = 1;

// A text is loaded with at most this many characters.
inline constexpr int kMaxTextLength = 200;

// The id of controls that the program never addresses (labels, group boxes).
inline constexpr int32_t kNoControlId = -1;

// The main window's menu.
inline constexpr int32_t kMainMenuId = 100;

struct StringEntry {
    int32_t id;
    const char* text;
};

namespace menuflag {
inline constexpr uint32_t Grayed = 1u << 0;
inline constexpr uint32_t Checked = 1u << 1;
// A separator line; id and text carry nothing.
inline constexpr uint32_t Separator = 1u << 2;
} // namespace menuflag

struct MenuItem {
    int32_t id; // the WM_COMMAND identifier the item sends
    uint32_t flags; // menuflag bits
    const char* text; // "\t" separates the accelerator text; null for a separator
};

struct MenuPopup {
    const char* text;
    const MenuItem* items;
    uint32_t itemCount;
};

struct MenuTemplate {
    int32_t id;
    const MenuPopup* popups;
    uint32_t popupCount;
};

enum class ControlKind : uint32_t {
    Label, // static text
    Edit, // one-line or multi-line text field
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    ListBox,
    ComboBox, // text field with a drop-down list
    DropDownList, // choice from a drop-down list only
    Frame, // an empty rectangle that marks a place the program draws into
    Icon, // text: the number of the program's icon resource
};

namespace controlflag {
inline constexpr uint32_t Default = 1u << 0; // the default push button
inline constexpr uint32_t Disabled = 1u << 1;
inline constexpr uint32_t ReadOnly = 1u << 2;
inline constexpr uint32_t Multiline = 1u << 3;
inline constexpr uint32_t Group = 1u << 4; // begins a group (radio buttons belong together up to the next)
inline constexpr uint32_t Sorted = 1u << 5;
inline constexpr uint32_t Hidden = 1u << 6;
inline constexpr uint32_t Centered = 1u << 7;
inline constexpr uint32_t Sunken = 1u << 8; // a label drawn with a sunken border
inline constexpr uint32_t VScroll = 1u << 9;
} // namespace controlflag

namespace dialogflag {
inline constexpr uint32_t NoCaption = 1u << 0; // a window without title bar
} // namespace dialogflag

// Placement is in dialog units, as in every Windows dialog template: x and cx in quarters
// of the average character width, y and cy in eighths of the character height, relative
// to the client area.
struct ControlTemplate {
    int32_t id;
    ControlKind kind;
    uint32_t flags; // controlflag bits
    int16_t x;
    int16_t y;
    int16_t cx;
    int16_t cy;
    const char* text;
};

struct DialogTemplate {
    int32_t id;
    uint32_t flags; // dialogflag bits
    int16_t cx;
    int16_t cy;
    const char* caption;
    const ControlTemplate* controls;
    uint32_t controlCount;
};

inline std::span<const MenuPopup> popups(const MenuTemplate& menu)
{
    return { menu.popups, menu.popupCount };
}
inline std::span<const MenuItem> items(const MenuPopup& popup)
{
    return { popup.items, popup.itemCount };
}
inline std::span<const ControlTemplate> controls(const DialogTemplate& dialog)
{
    return { dialog.controls, dialog.controlCount };
}

inline const ControlTemplate* findControl(const DialogTemplate& dialog, int32_t id)
{
    for (const ControlTemplate& control : controls(dialog)) {
        if (control.id == id)
            return &control;
    }
    return nullptr;
}

// The entry points of a resource library, looked up by these names.
extern "C" {
// kAbiVersion of the library.
using ResourceAbiFn = uint32_t (*)();
// kLanguageGerman or kLanguageEnglish.
using ResourceLanguageFn = int32_t (*)();
// Copies text `id` into the buffer, at most bufferSize - 1 and at most kMaxTextLength
// characters, always zero-terminated; returns the number of characters copied, 0 for an
// unknown id.
using LoadTextFn = int32_t (*)(int32_t id, char* buffer, int32_t bufferSize);
// The whole string table, ascending by id.
using StringTableFn = const StringEntry* (*)(uint32_t* count);
// The menu or dialog template with that id, or null.
using MenuFn = const MenuTemplate* (*)(int32_t id);
using DialogFn = const DialogTemplate* (*)(int32_t id);
// Every dialog template, ascending by id.
using DialogTableFn = const DialogTemplate* (*)(uint32_t* count);
// Installs (install non-zero) or removes (install zero) the keyboard hook that posts the
// commands 971 (F11) and 972 (Escape) to `window`, an X11 window id.
using SetKeyboardHookFn = void (*)(uint32_t install, unsigned long window);
// The hook procedure: code 0 is an action; wParam is the X keycode, lParam carries the
// key-up transition in bit 31 and the previous key state in bit 30.
using KeyboardHookFn = int32_t (*)(int code, int wParam, long lParam);
// Legacy exit entry; returns 1.
using WepFn = int32_t (*)(int32_t);
}

namespace exportname {
inline constexpr char ResourceAbi[] = "TarvResourceAbi";
inline constexpr char ResourceLanguage[] = "TarvResourceLanguage";
inline constexpr char LoadText[] = "TarvLoadText";
inline constexpr char StringTable[] = "TarvStringTable";
inline constexpr char Menu[] = "TarvMenu";
inline constexpr char Dialog[] = "TarvDialog";
inline constexpr char DialogTable[] = "TarvDialogTable";
inline constexpr char SetKeyboardHook[] = "SetKeyboardHook";
inline constexpr char KeyboardHook[] = "KeyboardHook";
inline constexpr char Wep[] = "WEP";
} // namespace exportname

} // namespace reslib

#pragma once

#include "platform/stringtable.h"
#include "reslib/resourcetypes.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace platform {
class SharedLibrary;
}

namespace reslib {

enum class Language { German = kLanguageGerman, English = kLanguageEnglish };

enum class LoadError {
    None,
    FileMissing, // the file does not exist
    NotLoadable, // the loader refused it (damaged, wrong architecture, missing dependency)
    ExportMissing, // an entry point the program needs is not there
    WrongAbi, // built against another layout of resourcetypes.h
};

class ResourceLibrary;

struct ResourceLoad {
    std::unique_ptr<ResourceLibrary> library; // empty on failure
    LoadError error = LoadError::None;
    std::filesystem::path path; // the file that was tried
    std::string detail; // the loader's message, or the name of the missing entry point
};

// A message box of the start-up, shown before any text can come from a library.
struct StartupMessage {
    std::string text; // Windows-1252
    std::string caption;
};

// The loaded resource library of the chosen language: the texts by id (it serves as the
// program's platform::StringTable), the main menu, the dialog templates and the keyboard
// hook setter. Everything it hands out points into the library and stays valid as long as
// the object lives.
class ResourceLibrary final : public platform::StringTable {
public:
    // "tarvl32d.so" or "tarvl32e.so".
    static std::string fileName(Language language);

    // Loads the library of `language` from `directory` (the executable's directory).
    static ResourceLoad load(Language language, const std::filesystem::path& directory);
    static ResourceLoad load(const std::filesystem::path& file);

    // The start-up's fatal message for a library that cannot be used, in the language that
    // was asked for (the library itself being unavailable to say it), with the path filled in.
    static StartupMessage unavailableMessage(Language language, const std::filesystem::path& file);

    ~ResourceLibrary() override;
    ResourceLibrary(const ResourceLibrary&) = delete;
    ResourceLibrary& operator=(const ResourceLibrary&) = delete;

    // At most kMaxTextLength characters; empty for an unknown id.
    std::string text(int id) const override;

    Language language() const { return m_language; }
    std::span<const StringEntry> strings() const { return m_strings; }
    const MenuTemplate* menu(int id) const;
    const DialogTemplate* dialog(int id) const;
    std::span<const DialogTemplate> dialogs() const { return m_dialogs; }

    // The hook setter, or null for a library without one: every use is then skipped.
    SetKeyboardHookFn keyboardHookSetter() const { return m_setKeyboardHook; }

private:
    explicit ResourceLibrary(std::unique_ptr<platform::SharedLibrary> library);

    std::unique_ptr<platform::SharedLibrary> m_library;
    Language m_language = Language::English;
    LoadTextFn m_loadText = nullptr;
    MenuFn m_menu = nullptr;
    DialogFn m_dialog = nullptr;
    SetKeyboardHookFn m_setKeyboardHook = nullptr;
    std::span<const StringEntry> m_strings;
    std::span<const DialogTemplate> m_dialogs;
};

} // namespace reslib

/*
 * Opens a language resource library and checks it in order: file present, loadable, ABI version,
 * then every required export. The first failure ends the load as a LoadError with a detail text.
 * On success, the object owns the library and keeps its entry points and table spans. Those point
 * into the loaded code, so they stay valid only while m_library lives.
 */
#include "reslib/resourcelibrary.h"

#include "platform/sharedlibrary.h"

#include <system_error>

namespace reslib {

namespace {

template <typename Function> Function entry(const platform::SharedLibrary& library, const char* name)
{
    return reinterpret_cast<Function>(library.symbol(name));
}

std::string replaceFirst(std::string text, std::string_view placeholder, const std::string& value)
{
    // Only the first occurrence is replaced; text without the placeholder comes back unchanged.
    if (auto at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

} // namespace

std::string ResourceLibrary::fileName(Language language)
{
    return language == Language::German ? "tarvl32d.so" : "tarvl32e.so";
}

ResourceLoad ResourceLibrary::load(Language language, const std::filesystem::path& directory)
{
    return load(directory / fileName(language));
}

ResourceLoad ResourceLibrary::load(const std::filesystem::path& file)
{
    ResourceLoad result;
    std::error_code ec;
    // A path with a directory part keeps dlopen from searching elsewhere for the name.
    result.path = std::filesystem::absolute(file, ec);
    // When no absolute path can be formed, the path is used as given.
    if (ec)
        result.path = file;
    // Checking first separates a missing file from one dlopen rejects. With ec, an error reads as
    // false and so also counts as missing.
    if (!std::filesystem::is_regular_file(result.path, ec)) {
        result.error = LoadError::FileMissing;
        return result;
    }

    int loadError = 0;
    std::unique_ptr<platform::SharedLibrary> library
        = platform::SharedLibrary::open(result.path.string(), loadError, result.detail);
    if (!library) {
        result.error = LoadError::NotLoadable;
        return result;
    }

    auto abi = entry<ResourceAbiFn>(*library, exportname::ResourceAbi);
    if (!abi) {
        result.error = LoadError::ExportMissing;
        result.detail = exportname::ResourceAbi;
        return result;
    }
    // The ABI is checked before any other export is looked up.
    if (abi() != kAbiVersion) {
        result.error = LoadError::WrongAbi;
        result.detail = "ABI " + std::to_string(abi()) + ", expected " + std::to_string(kAbiVersion);
        return result;
    }

    auto language = entry<ResourceLanguageFn>(*library, exportname::ResourceLanguage);
    auto loadText = entry<LoadTextFn>(*library, exportname::LoadText);
    auto stringTable = entry<StringTableFn>(*library, exportname::StringTable);
    auto menu = entry<MenuFn>(*library, exportname::Menu);
    auto dialog = entry<DialogFn>(*library, exportname::Dialog);
    auto dialogTable = entry<DialogTableFn>(*library, exportname::DialogTable);
    // In table order, the first missing export is reported by its name.
    const std::pair<bool, const char*> required[] = {
        { language != nullptr, exportname::ResourceLanguage },
        { loadText != nullptr, exportname::LoadText },
        { stringTable != nullptr, exportname::StringTable },
        { menu != nullptr, exportname::Menu },
        { dialog != nullptr, exportname::Dialog },
        { dialogTable != nullptr, exportname::DialogTable },
    };
    for (const auto& [present, name] : required) {
        if (!present) {
            result.error = LoadError::ExportMissing;
            result.detail = name;
            return result;
        }
    }

    // The result owns the object at once, so it is freed if anything below throws.
    auto* resources = new ResourceLibrary(std::move(library));
    result.library.reset(resources);
    // Any language value other than kLanguageGerman counts as English.
    resources->m_language = language() == kLanguageGerman ? Language::German : Language::English;
    resources->m_loadText = loadText;
    resources->m_menu = menu;
    resources->m_dialog = dialog;
    // SetKeyboardHook is not among the required exports, so this pointer may be null.
    resources->m_setKeyboardHook
        = entry<SetKeyboardHookFn>(*resources->m_library, exportname::SetKeyboardHook);
    uint32_t count = 0;
    const StringEntry* strings = stringTable(&count);
    // A null table gives an empty span whatever count holds; `count` is reused for the dialog
    // table.
    resources->m_strings = { strings, strings ? count : 0 };
    const DialogTemplate* dialogs = dialogTable(&count);
    resources->m_dialogs = { dialogs, dialogs ? count : 0 };
    return result;
}

StartupMessage ResourceLibrary::unavailableMessage(Language language, const std::filesystem::path& file)
{
    // These texts stand in the program itself: they are needed exactly when the library
    // that holds every other text cannot be had.
    if (language == Language::German) {
        // Each literal is split right after \xFC so that the following letters are not read as
        // more hex digits of the escape.
        return { replaceFirst("Die Datei %s wird ben\xF6tigt, ist aber nicht verf\xFC"
                              "gbar.\nBitte \xFC"
                              "berp\xFC"
                              "fen Sie Ihre installation.",
                     "%s", file.string()),
            "Fataler Fehler Tarvolin !" };
    }
    return { replaceFirst("The file %s is required but not available.\nPlease check your installation.", "%s",
                 file.string()),
        "Error Tarvolin !" };
}

ResourceLibrary::ResourceLibrary(std::unique_ptr<platform::SharedLibrary> library)
    : m_library(std::move(library))
{
}

ResourceLibrary::~ResourceLibrary() = default;

std::string ResourceLibrary::text(int id) const
{
    // The buffer holds kMaxTextLength characters plus the terminator, the most TarvLoadText
    // writes.
    char buffer[kMaxTextLength + 1];
    const int32_t length = m_loadText(id, buffer, static_cast<int32_t>(sizeof buffer));
    // Zero for an unknown id, or a negative value, both give an empty text.
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

const MenuTemplate* ResourceLibrary::menu(int id) const
{
    return m_menu(id);
}

const DialogTemplate* ResourceLibrary::dialog(int id) const
{
    return m_dialog(id);
}

} // namespace reslib

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace base {

// A Windows profile (INI) file, read and written as the profile functions of that system do:
// sections in brackets, "key=value" lines below them, sections and keys without regard to case,
// values without the blanks around them (and without one pair of quotes around the whole).
// Every call reads the file afresh, so another program's change is seen at once. A write
// replaces the key's line in its section, adds the key at the end of its section, or adds the
// section at the end of the file; every other line stays as it was. The file is replaced as a
// whole (written beside it, then renamed), so a reader never sees half of it.
class ProfileFile {
public:
    explicit ProfileFile(std::filesystem::path path)
        : m_path(std::move(path))
    {
    }

    const std::filesystem::path& path() const { return m_path; }

    // The value, or `fallback` when the file, the section or the key is missing.
    std::string text(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
    // The value's leading decimal number (with an optional sign); `fallback` when the key is
    // missing, 0 when the value does not begin with a number.
    long integer(std::string_view section, std::string_view key, long fallback) const;
    // Sets the key; false when the file could not be written. A line break in `value` would
    // start a new line of the file, so line breaks and other control characters become blanks.
    bool write(std::string_view section, std::string_view key, std::string_view value) const;

private:
    std::filesystem::path m_path;
};

} // namespace base

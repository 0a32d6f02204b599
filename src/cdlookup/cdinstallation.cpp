#include "cdlookup/cdinstallation.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <string>

namespace cdlookup {

namespace {

// Lines of these small files are short; a longer one is read no further.
constexpr std::size_t MaxLine = 512;

std::optional<std::string> firstLine(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string line;
    char c = 0;
    while (line.size() < MaxLine && in.get(c) && c != '\n')
        line.push_back(c);
    if (line.empty() && !in)
        return std::nullopt;
    if (line.ends_with('\r'))
        line.pop_back();
    return line;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The value of `key` in `section` of an INI file, as profile files are read: sections and keys
// without regard to case; empty when the file, the section or the key is missing.
std::string profileValue(const std::filesystem::path& file, std::string_view section, std::string_view key)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (line.size() > MaxLine)
            continue;
        const std::string_view text = trimmed(line);
        if (text.starts_with('[')) {
            const std::size_t close = text.find(']');
            inSection = close != std::string_view::npos && equalsNoCase(text.substr(1, close - 1), section);
        } else if (inSection) {
            const std::size_t equals = text.find('=');
            if (equals != std::string_view::npos && equalsNoCase(trimmed(text.substr(0, equals)), key))
                return std::string(trimmed(text.substr(equals + 1)));
        }
    }
    return {};
}

} // namespace

CdInstallation::Result CdInstallation::Check(const std::filesystem::path& programPath, CdCheck check)
{
    const std::filesystem::path directory = directoryOf(programPath);
    std::error_code error;
    Result result { CdProduct::Kind::DInfo97, false };
    std::string cdPath;
    if (const std::optional<std::string> line = firstLine(directory / "dinfo.ini")) {
        result.product = CdProduct::Kind::DInfo30;
        cdPath = *line;
    } else if (std::filesystem::exists(directory / "ktel32.exe", error)) {
        result.product = CdProduct::Kind::KlickTel98;
    }
    if (check == CdCheck::Off) {
        result.found = true;
        return result;
    }
    if (result.product == CdProduct::Kind::DInfo97)
        cdPath = profileValue(directory / "dinfo97.ini", "DINFO97", "CDPFAD");
    else if (result.product == CdProduct::Kind::KlickTel98)
        cdPath = profileValue(directory / "klicktel.ini", "KlickTel Deutschland '98", "cdpfad");
    if (cdPath.empty())
        return result;

    // The CD path names a directory, or a file in it.
    const std::size_t slash = cdPath.rfind('/');
    if (slash == std::string::npos)
        cdPath += '/';
    else
        cdPath.resize(slash + 1);
    const std::filesystem::path dataFile
        = std::filesystem::path(cdPath) / CdProduct::of(result.product).dataFile;
    if (result.product == CdProduct::Kind::DInfo30) {
        const std::optional<std::string> line = firstLine(dataFile);
        result.found = line && line->find("DInfo/3.") != std::string::npos;
    } else {
        result.found = std::filesystem::is_regular_file(dataFile, error);
    }
    return result;
}

} // namespace cdlookup

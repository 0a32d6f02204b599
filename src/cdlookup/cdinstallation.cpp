/*
 * Works out which directory program a configured path belongs to, and whether its CD can be
 * reached. It first looks at the files beside the program and then, unless the check is off, at
 * the product's data file under the CD path. firstLine reads the first line of a small text file.
 * It gives both the D-Info 3.0 CD path and the proof that the D-Info 3.0 data file is the right
 * one.
 */
#include "cdlookup/cdinstallation.h"

#include "base/profilefile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <string>

namespace cdlookup {

namespace {

// Lines of these small files are short; a longer one is read no further.
constexpr std::size_t MaxLine = 512;

// Reads byte by byte until a line end or MaxLine characters, and drops a trailing '\r' so that
// CRLF files give the same text. An unopenable or empty file gives none, but a file that starts
// with a line end gives an empty text.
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

} // namespace

// The product starts as D-Info '97 and stays so unless "dinfo.ini" can be read or "ktel32.exe"
// exists. A filesystem error counts as the file being absent.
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
    // With the check off the product is still decided, but found is reported true before any CD
    // path is read.
    if (check == CdCheck::Off) {
        result.found = true;
        return result;
    }
    if (result.product == CdProduct::Kind::DInfo97)
        cdPath = base::ProfileFile(directory / "dinfo97.ini").text("DINFO97", "CDPFAD");
    else if (result.product == CdProduct::Kind::KlickTel98)
        cdPath = base::ProfileFile(directory / "klicktel.ini").text("KlickTel Deutschland '98", "cdpfad");
    // Also reached for D-Info 3.0 when the first line of "dinfo.ini" is empty.
    if (cdPath.empty())
        return result;

    // The CD path names a directory, or a file in it.
    const std::size_t slash = cdPath.rfind('/');
    // Only '/' counts as a separator: "D:/dinfo/x.dat" keeps "D:/dinfo/", while a text without '/'
    // is taken as a directory and gets one appended.
    if (slash == std::string::npos)
        cdPath += '/';
    else
        cdPath.resize(slash + 1);
    const std::filesystem::path dataFile
        = std::filesystem::path(cdPath) / CdProduct::of(result.product).dataFile;
    // A D-Info 3.0 data file must also carry its marker in the first line, which is read to at
    // most MaxLine bytes; for the other programs a regular file is enough, and an error counts as
    // absent.
    if (result.product == CdProduct::Kind::DInfo30) {
        const std::optional<std::string> line = firstLine(dataFile);
        result.found = line && line->find("DInfo/3.") != std::string::npos;
    } else {
        result.found = std::filesystem::is_regular_file(dataFile, error);
    }
    return result;
}

} // namespace cdlookup

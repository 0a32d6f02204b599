#include "notelib/noteitemwriter.h"

#include "base/profilefile.h"
#include "notelib/notetrace.h"
#include "platform/programlauncher.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace notelib {

namespace {

// A text in the record may hold neither the field separator nor a line break: either would
// change what the companion program reads as the record's fields. They become blanks.
std::string field(std::string_view text)
{
    std::string clean(text);
    std::ranges::replace_if(
        clean, [](char c) { return c == '|' || static_cast<unsigned char>(c) < 0x20; }, ' ');
    return clean;
}

} // namespace

NoteItemWriter::NoteItemWriter(std::filesystem::path dataDirectory, std::filesystem::path programDirectory,
    platform::ProgramLauncher& launcher, Warning warning, NoteTrace& trace, Now now)
    : m_directory(std::move(dataDirectory))
    , m_programDirectory(std::move(programDirectory))
    , m_launcher(launcher)
    , m_warning(std::move(warning))
    , m_trace(trace)
    , m_now(std::move(now))
{
}

std::string NoteItemWriter::missingProgramText()
{
    return std::string("Das Programm 'Skriv.exe' wurde nicht gefunden!\n\nBitte installieren Sie Skrivo in das\n"
                       "Tarvolin-Monitorverzeichnis. Die neueste\nVersion von Skrivo finden Sie auf der\nWEB-Seite ")
        + WebAddress;
}

std::optional<std::filesystem::path> NoteItemWriter::folderOf(const std::filesystem::path& index, const char* section)
{
    const base::ProfileFile notes(index);
    std::string folder = notes.text(section, "folderPath");
    if (folder.empty()) {
        folder = section;
        if (!notes.write(section, "folderPath", folder))
            return std::nullopt;
    }
    // An absolute folder is used as it is; any other is taken beside the index file, never
    // relative to whatever the current directory happens to be.
    std::filesystem::path path(folder);
    if (!path.is_absolute())
        path = index.parent_path() / path;
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        std::filesystem::create_directories(path, error);
        if (error)
            return std::nullopt;
    }
    return path;
}

NoteItemWriter::Outcome NoteItemWriter::write(const Item& item)
{
    const std::lock_guard lock(m_mutex);
    if (m_directory.empty())
        return Outcome::NoPaths;
    const std::filesystem::path settings = m_directory / SettingsFile;
    const std::filesystem::path index = m_directory / IndexFile;
    const bool phoneCall = item.kind == Kind::PhoneCall;
    const char* section = phoneCall ? PhoneCalls : InNotes;

    const std::optional<std::filesystem::path> folder = folderOf(index, section);
    if (!folder)
        return Outcome::NotWritten;

    const std::time_t now = m_now();
    std::tm local {};
    localtime_r(&now, &local);
    // "N", then two digits each of year, month, day, hour, minute and second.
    char stamp[40] = {};
    std::snprintf(stamp, sizeof stamp, "N%02d%02d%02d%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // Two notes within one second would have the same name and the second would overwrite the
    // first; the later one gets a number after the time instead.
    std::string name = stamp;
    std::error_code error;
    for (int n = 2; item.note && std::filesystem::exists(*folder / (name + ".txt"), error); ++n)
        name = std::string(stamp) + "-" + std::to_string(n);
    name += ".txt";

    if (item.note) {
        std::ofstream file(*folder / name, std::ios::binary | std::ios::trunc);
        if (!file)
            return Outcome::NotWritten;
        file << *item.note;
        file.flush();
        if (!file)
            return Outcome::NotWritten;
    }

    const long relay = base::ProfileFile(settings).integer(phoneCall ? "RelayCall" : "RelayNote", "relay", 0);
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%d|%lu|%d|", static_cast<int>(item.kind),
        static_cast<unsigned long>(now), 0);
    const std::string record = "-1|" + std::string(numbers) + field(item.text5) + "|" + field(item.text6) + "|"
        + std::to_string(relay != 0 ? 3 : 0) + "|" + std::to_string(static_cast<unsigned long>(now)) + "|"
        + field(item.text9) + "|" + field(item.text10) + "|" + field(item.text11) + "|" + name;

    const base::ProfileFile notes(index);
    notes.text(section, "newItemFlag");
    if (!notes.write(section, "newItemFlag", "1") || !notes.write(section, "newItem", record))
        return Outcome::NotWritten;

    startCompanion();
    return Outcome::Written;
}

void NoteItemWriter::startCompanion()
{
    const std::filesystem::path program = m_programDirectory / CompanionProgram;
    std::error_code error;
    if (std::filesystem::is_regular_file(program, error) && m_launcher.start({ program.string(), "-n" }))
        return;
    m_trace.line("**companion program not found\n");
    m_warning(missingProgramText(), WarningCaption);
}

} // namespace notelib

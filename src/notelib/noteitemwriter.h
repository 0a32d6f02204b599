#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace platform {
class ProgramLauncher;
} // namespace platform

namespace notelib {

class NoteTrace;

// Hands items to the companion note program: the note text into a file of its own in the
// section's folder, the item's record into the program's index "Notes.dat", then the program is
// started with "-n" to pick it up. The files are found in the data directory (where the host
// program keeps its data; in a plain folder the library's own), the program in the library's
// directory.
//
// Item record: twelve fields joined by "|":
//   -1 | kind | time | 0 | text 5 | text 6 | relay (3 or 0) | time | text 9 | text 10 | text 11 | file
// where time is in seconds since 1970 and file is the note file's name without its folder.
//
// The host's thread (phone calls) and the link's thread (remote notes) both write items; one
// item at a time is written, so two never mix their updates of "Notes.dat".
class NoteItemWriter {
public:
    static constexpr const char* SettingsFile = "Skrivset.cfg";
    static constexpr const char* IndexFile = "Notes.dat";
    static constexpr const char* CompanionProgram = "skriv";
    static constexpr const char* PhoneCalls = "PhoneCalls";
    static constexpr const char* InNotes = "InNotes";
    static constexpr const char* WarningCaption = "Quillbox.dll";
    static constexpr const char* WebAddress = "https://skrivo.example.org";

    enum class Kind { Note = 0, PhoneCall = 5 };

    struct Item {
        Kind kind = Kind::Note;
        std::string text5;
        std::string text6;
        std::string text9;
        std::string text10;
        std::string text11;
        // The note file's content; a phone call has none, and no file is written for it.
        std::optional<std::string> note;
    };

    enum class Outcome {
        Written,
        // The settings or the index file has no path (the library's directory is unknown).
        NoPaths,
        // The folder, the note file or the record could not be written.
        NotWritten,
    };

    using Warning = std::function<void(const std::string& text, const std::string& caption)>;
    using Now = std::function<std::time_t()>;

    NoteItemWriter(std::filesystem::path dataDirectory, std::filesystem::path programDirectory,
        platform::ProgramLauncher& launcher, Warning warning, NoteTrace& trace, Now now);

    Outcome write(const Item& item);

    const std::filesystem::path& directory() const { return m_directory; }
    // The text of the warning when the companion program is missing.
    static std::string missingProgramText();

private:
    std::optional<std::filesystem::path> folderOf(const std::filesystem::path& index, const char* section);
    void startCompanion();

    std::filesystem::path m_directory;
    std::filesystem::path m_programDirectory;
    platform::ProgramLauncher& m_launcher;
    Warning m_warning;
    NoteTrace& m_trace;
    Now m_now;
    std::mutex m_mutex;
};

} // namespace notelib

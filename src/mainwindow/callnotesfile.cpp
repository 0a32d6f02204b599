/*
 * Appends a user's note about a call to a text file in the given directory, opening it in append
 * mode so earlier notes stay. NumberText builds the number part of the header line from the record
 * and the list's display settings.
 */
#include "mainwindow/callnotesfile.h"

#include "base/textformat.h"
#include "callerdata/callrecord.h"
#include "callerdata/linefile.h"
#include "callerdata/settings.h"
#include "mainwindow/timeformat.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace mainwindow {

std::string CallNotesFile::NumberText(
    const callerdata::CallRecord& record, const callerdata::Settings& settings)
{
    std::string text(record.callerNumber());
    if (settings.ShowCalledNumber != 0 && !record.calledNumber().empty()) {
        text += "->";
        const callerdata::MsnEntry* msn = settings.FindMsnEntry(record.calledNumber(), record.Service);
        // An entry with an empty short name falls back to the called number, so the text never
        // ends in a bare "->".
        if (msn != nullptr && !msn->shortName().empty())
            text += msn->shortName();
        else
            text += record.calledNumber();
    }
    if (settings.ShowServiceIndicator != 0)
        text += base::formatText(" @%0d", { std::int64_t { record.Service } });
    return text;
}

bool CallNotesFile::Append(const std::filesystem::path& directory, const callerdata::CallRecord& record,
    const callerdata::Settings& settings, std::string_view note)
{
    if (note.empty())
        return true;
    const std::filesystem::path path = directory / FileName;
    // Existence is checked before Open, so whether the header is written depends on whether the
    // file existed before this call.
    const bool isNew = !callerdata::LineFile::Exists(path);
    callerdata::LineFile file;
    if (!file.Open(path, callerdata::LineFile::Mode::Append))
        return false;
    const platform::Services& services = platform::services();
    bool written = true;
    if (isNew)
        written = file.Write(services.strings->text(FileHeaderId));
    const std::string when
        = formatTime(services.strings->text(TimeFormatId), services.clock->localTime(record.CallTime));
    const std::string number = NumberText(record, settings);
    const std::string name(record.callerName());
    // Each write runs only while the earlier ones succeeded. Close is still attempted after a
    // failure, and the result is false if either the writes or the close failed.
    written = written && file.Print(">>> %-24s %-24s %s\r\n", number.c_str(), name.c_str(), when.c_str());
    written = written && file.Write(note) && file.Write("\r\n");
    return file.Close() && written;
}

} // namespace mainwindow

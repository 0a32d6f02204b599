#include "notify/callhistory.h"

#include "base/textformat.h"
#include "callerdata/linefile.h"
#include "callerdata/settings.h"
#include "platform/filesystem.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <span>

namespace notify {

CallHistory::CallHistory(std::filesystem::path directory, const callerdata::Settings& settings)
    : m_directory(std::move(directory))
    , m_settings(settings)
    , m_marker(callerdata::LineFile::Exists(m_directory / PerNumberMarker))
{
}

bool CallHistory::usableAsFileName(std::string_view number)
{
    if (number.empty())
        return false;
    for (char c : number) {
        if (!((c >= '0' && c <= '9') || c == '*' || c == '#' || c == '+'))
            return false;
    }
    return true;
}

void CallHistory::AppendHistory(std::string_view line, std::string_view calledNumber) const
{
    append(m_directory / FileName, line);
    if ((m_settings.TelPerMsn != 0 || m_marker) && usableAsFileName(calledNumber))
        append(m_directory / (std::string(calledNumber) + std::string(Extension)), line);
}

void CallHistory::append(const std::filesystem::path& path, std::string_view line) const
{
    // Made anew only where nothing stands, so that the heading goes exactly into a file that
    // this call creates; otherwise the existing file is appended to. Neither follows a link put
    // in the file's place: the history is written where it is named, or not at all.
    platform::FileSystem& files = platform::fileSystem();
    std::unique_ptr<platform::WritableFile> file = files.createNew(path);
    std::string text;
    if (file) {
        const platform::StringTable& strings = *platform::services().strings;
        text = base::formatText(
            strings.text(2404), { strings.text(2405), strings.text(2406), strings.text(2407) });
    } else {
        file = files.openForAppend(path);
        if (!file)
            return;
    }
    text += line;
    text += "\r\n";
    // One write: the line lands whole at the end even when another program appends as well.
    file->write(std::as_bytes(std::span(text.data(), text.size())));
    file->close();
}

} // namespace notify

/*
 * Runs a command id from the link and turns the writer's outcome into the reply's 16-bit result.
 * Note requests are split at "|" into fixed fields and stored as note items. RAWNOTE, once its
 * item is stored, also reads a response text from a file named in the settings in the writer's
 * directory.
 */
#include "notelib/notecommands.h"

#include "base/profilefile.h"
#include "notelib/noteitemwriter.h"
#include "notelib/notetrace.h"

#include <array>
#include <fstream>
#include <vector>

namespace notelib {

namespace {

constexpr uint16_t Done = 0;
constexpr uint16_t NotStored = 1;
constexpr uint16_t Malformed = 2;

// Splits off the first `count` fields at "|"; the rest (separators included) is the last
// element. Nothing when fewer than `count` separators are there.
std::optional<std::vector<std::string_view>> splitFields(std::string_view text, std::size_t count)
{
    std::vector<std::string_view> fields;
    // With count 3, "a|b|c|x|y" gives "a", "b", "c" and "x|y", so the note text may hold bars
    // itself; "a|b|c" lacks a third bar and gives nothing.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bar = text.find('|');
        if (bar == std::string_view::npos)
            return std::nullopt;
        fields.push_back(text.substr(0, bar));
        text.remove_prefix(bar + 1);
    }
    fields.push_back(text);
    return fields;
}

NoteCommands::Reply replyFor(NoteItemWriter::Outcome outcome)
{
    // An unknown data directory (NoPaths) reaches the peer as malformed (2), and a failed write as
    // not stored (1).
    switch (outcome) {
    case NoteItemWriter::Outcome::Written:
        return { Done, {} };
    case NoteItemWriter::Outcome::NoPaths:
        return { Malformed, {} };
    case NoteItemWriter::Outcome::NotWritten:
        break;
    }
    return { NotStored, {} };
}

} // namespace

std::optional<NoteCommands::Reply> NoteCommands::execute(
    uint8_t id, std::string_view connectParameter, std::string_view parameters)
{
    switch (id) {
    case Version:
        return Reply { Done, "1" };
    case Note:
        return RCmdNote(parameters);
    case RawNote:
        return RCmdRawNote(connectParameter, parameters);
    case Shutdown:
        return Reply { Done, {} };
    default:
        return std::nullopt;
    }
}

NoteCommands::Reply NoteCommands::RCmdNote(std::string_view parameters)
{
    m_trace.line("++RCmdNote\n");
    // An empty request is malformed without splitting. The first field goes to text 10, the second
    // to text 9, the third to text 11, and everything after the third bar is the note.
    const auto fields = parameters.empty() ? std::nullopt : splitFields(parameters, 3);
    if (!fields)
        return { Malformed, {} };
    NoteItemWriter::Item item;
    item.kind = NoteItemWriter::Kind::Note;
    item.text9 = (*fields)[1];
    item.text10 = (*fields)[0];
    item.text11 = (*fields)[2];
    item.note = std::string((*fields)[3]);
    return replyFor(m_writer.write(item));
}

NoteCommands::Reply NoteCommands::RCmdRawNote(std::string_view connectParameter, std::string_view parameters)
{
    m_trace.line("++RCmdRawNote\n");
    const auto fields = parameters.empty() ? std::nullopt : splitFields(parameters, 6);
    if (!fields)
        return { Malformed, {} };
    NoteItemWriter::Item item;
    item.kind = NoteItemWriter::Kind::Note;
    item.text5 = (*fields)[1];
    // The calling number given at connect time, not a request field, becomes text 6.
    item.text6 = connectParameter;
    item.text9 = (*fields)[4];
    item.text10 = (*fields)[3];
    item.text11 = (*fields)[5];
    item.note = std::string((*fields)[6]);
    Reply reply = replyFor(m_writer.write(item));
    // The response is looked up only after the note is stored; a failed write returns its own
    // result with no data.
    if (reply.result != Done)
        return reply;

    const std::optional<std::string> file = GetRespMsgFileName();
    if (!file)
        return { NotStored, {} };
    // An empty name means no response is configured, and the reply stays Done with no data. A file
    // that cannot be opened yields zero characters, and a longer one is cut at 255 bytes.
    if (!file->empty()) {
        std::ifstream in(m_writer.directory() / *file, std::ios::binary);
        std::array<char, MaxResponse> text {};
        in.read(text.data(), text.size());
        reply.data.assign(text.data(), static_cast<std::size_t>(in.gcount()));
    }
    return reply;
}

std::optional<std::string> NoteCommands::GetRespMsgFileName() const
{
    if (m_writer.directory().empty())
        return std::nullopt;
    const base::ProfileFile settings(m_writer.directory() / NoteItemWriter::SettingsFile);
    const std::string id = settings.text("Parameters", "respMsgID");
    // Two-step lookup: respMsgID picks the key, so respMsgID=2 reads respMsg2.
    std::string file = settings.text("Parameters", "respMsg" + id);
    m_trace.line("--GetRespMsgFileName: lpszMsgPathFileName=[" + file + "]\n");
    return file;
}

} // namespace notelib

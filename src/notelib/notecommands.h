#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace notelib {

class NoteItemWriter;
class NoteTrace;

// The commands a remote note program may send over the link, by id:
//   0x01 VERSION  answers "1"
//   0x10 NOTE     "field1|field2|field3|text": stores the text as a remote note
//   0x11 RAWNOTE  "f1|f2|f3|f4|f5|f6|text": the same with more fields; answers the configured
//                 response text (its first 255 characters)
//   0x20 SHDOWN   ends the exchange
// Results: 0 done, 1 not stored (or no response file to look up), 2 malformed request.
class NoteCommands {
public:
    static constexpr uint8_t Version = 0x01;
    static constexpr uint8_t Note = 0x10;
    static constexpr uint8_t RawNote = 0x11;
    static constexpr uint8_t Shutdown = 0x20;
    static constexpr std::size_t MaxResponse = 255;

    struct Reply {
        uint16_t result = 0;
        std::string data;
    };

    NoteCommands(NoteItemWriter& writer, NoteTrace& trace)
        : m_writer(writer)
        , m_trace(trace)
    {
    }

    // Runs the command `id`; nothing for an id that is not in the table.
    std::optional<Reply> execute(uint8_t id, std::string_view connectParameter, std::string_view parameters);

    Reply RCmdNote(std::string_view parameters);
    Reply RCmdRawNote(std::string_view connectParameter, std::string_view parameters);

    // The response file named in the settings, empty when none is configured; nothing when the
    // settings cannot be found.
    std::optional<std::string> GetRespMsgFileName() const;

private:
    NoteItemWriter& m_writer;
    NoteTrace& m_trace;
};

} // namespace notelib

// The server side of the remote command link against a peer whose blocks are the input: the
// identification, then requests, every frame and request length checked against what came.
//
// Input: blocks, each one length byte and that many bytes (a length past the end takes what is
// left). The peer acknowledges every frame the server sends.

#include "fuzz/fuzzworkdirectory.h"
#include "notelib/crserverobj.h"
#include "notelib/notecommands.h"
#include "notelib/noteitemwriter.h"
#include "notelib/notetrace.h"
#include "platform/programlauncher.h"
#include "unit/notelib/memorytransport.h"

#include <cstdlib>

namespace {

class NoLauncher final : public platform::ProgramLauncher {
public:
    bool start(const std::vector<std::string>&) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace notelib;
    static NoteTrace trace;
    static NoLauncher launcher;
    static std::time_t now = 1700000000;
    static NoteItemWriter writer(fuzzsupport::workDirectory(), fuzzsupport::workDirectory(), launcher,
        [](const std::string&, const std::string&) { }, trace, [] { return ++now; });
    static NoteCommands commands(writer, trace);

    // Notes of earlier inputs are not kept: the folder would only grow.
    std::error_code ignored;
    std::filesystem::remove_all(fuzzsupport::workDirectory() / NoteItemWriter::InNotes, ignored);

    notelibtest::MemoryTransport transport;
    for (size_t at = 0; at < size;) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        transport.incoming.emplace_back(data + at + 1, data + at + 1 + length);
        at += 1 + length;
    }
    notelibtest::InstantPacer pacer;
    CRServerObj server(trace, pacer, commands);
    server.comInterface().link().setCallbacks(transport.callbacks());
    server.comInterface().connectInd("401234");

    bool answered = false;
    server.WaitForId(answered);
    while (!transport.incoming.empty()) {
        if (server.WaitForRemCmd() == 0
            && server.requestParameters().size() > CRServerObj::ReceiveBuffer - CRComObj::RequestHeader)
            std::abort();
    }
    // Whatever the peer sent, the server's own frames stay within the frame size.
    for (const notelibtest::Bytes& block : transport.sent) {
        if (block.size() > CRComObj::MaxFrame)
            std::abort();
    }
    return 0;
}

#pragma once

#include "notelib/crcomobj.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace notelib {

class NoteCommands;

// The server role of the link: receives one request after another, runs its command and sends
// the response.
//
// Request (peer to server):  command id (32-bit), parameter length (32-bit), parameters
// Response (server to peer): command id (8-bit), zero, result (16-bit), data length (32-bit), data
//
// A request must fit into the 4096-byte receive buffer; its parameter length must not pass
// what arrived.
class CRServerObj final : public CRComObj {
public:
    static constexpr std::size_t ReceiveBuffer = 4096;

    CRServerObj(NoteTrace& trace, LinkPacer& pacer, NoteCommands& commands);

    uint16_t WaitForCmdReq();
    uint16_t SendCmdResp(uint8_t command, uint16_t result, std::span<const uint8_t> data);
    // Serves one command.
    uint16_t WaitForRemCmd();

    // One connection: the identification, then commands while the link is up and the thread
    // is not to end.
    void serveConnection();

    std::span<const uint8_t> requestParameters() const;

private:
    NoteCommands& m_commands;
    std::vector<uint8_t> m_buffer;
    uint32_t m_requestCommand = 0;
    uint32_t m_requestLength = 0;
};

} // namespace notelib

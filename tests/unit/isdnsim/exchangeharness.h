/*
 * Runs an Exchange entirely in memory. A FakeLink collects sent bytes per connection and records
 * closes. The Exchange reads its time from the field now, which only advanceBy moves, and
 * advanceBy then calls Exchange::advance. Requests go in as framed CAPI through put or feed, and
 * take decodes and empties whatever was sent to a connection since the previous take. Builders at
 * the end produce the parameter layouts of the requests the tests send.
 */
#pragma once

// Drives an Exchange without sockets: a fake link collects what it sends, a hand-set clock
// stands for time, and small helpers speak the client side of remote CAPI.

#include "isdnsim/bytereader.h"
#include "isdnsim/bytewriter.h"
#include "isdnsim/capicommand.h"
#include "isdnsim/capimessage.h"
#include "isdnsim/eventlog.h"
#include "isdnsim/exchange.h"
#include "isdnsim/framedecoder.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace isdnsim::testing {

class FakeLink final : public ExchangeLink {
public:
    // Appends, so several sends before a take join into one byte stream.
    void send(ConnectionId connection, std::vector<uint8_t> bytes) override
    {
        auto& out = output[connection];
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // Only records the id; the Exchange is not told, and tests call connectionClosed themselves.
    void close(ConnectionId connection) override { closed.insert(connection); }

    std::map<ConnectionId, std::vector<uint8_t>> output;
    std::set<ConnectionId> closed;
};

// Skips offset bytes and reads one 32-bit value in ByteReader's byte order into a value that
// starts at 0.
inline uint32_t u32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    ByteReader reader(bytes);
    uint32_t value = 0;
    reader.skip(offset);
    reader.u32(value);
    return value;
}

// The same as u32At for a 16-bit value.
inline uint16_t u16At(const std::vector<uint8_t>& bytes, size_t offset)
{
    ByteReader reader(bytes);
    uint16_t value = 0;
    reader.skip(offset);
    reader.u16(value);
    return value;
}

class ExchangeHarness {
public:
    // log, link and now are declared before exchange, so they are constructed before the Exchange
    // that takes them. The clock lambda reads now each time it is called.
    explicit ExchangeHarness(unsigned controllers = 1)
        : exchange(
            link, log, [this] { return now; }, controllers)
    {
    }

    ConnectionId connect()
    {
        // Connection ids count up from 1, and each one is announced to the Exchange before any
        // bytes arrive on it.
        const ConnectionId id = m_nextConnection++;
        exchange.connectionOpened(id);
        return id;
    }

    void feed(ConnectionId connection, std::span<const uint8_t> bytes)
    {
        exchange.bytesReceived(connection, bytes);
    }

    // Registers on a fresh connection; returns the connection, the ApplID in `applId`.
    ConnectionId registerApplication(
        uint16_t& applId, uint16_t maxB3Blocks = 3, uint16_t maxB3BlockSize = 2048)
    {
        const ConnectionId connection = connect();
        ByteWriter message;
        // Register request whose leading 20 is its total byte count: 8 header bytes and 12 after
        // them. The B3 block count and block size are the last two fields.
        message.u16(20).u16(0).u8(0x20).u8(0x80).u16(1);
        message.u8(0x02).u8(0x00).u8(0x09).u16(0).u8(6).u16(2).u16(maxB3Blocks).u16(maxB3BlockSize);
        feed(connection, FrameDecoder::frame(message.data()));
        const auto reply = takeRaw(connection);
        // The reply is the frame type 0x80, one length byte covering the rest, and then the body,
        // which holds the ApplID at offset 2 and the register Info at offset 16.
        EXPECT_GE(reply.size(), 20u);
        EXPECT_EQ(reply[0], 0x80);
        EXPECT_EQ(reply[1], reply.size() - 2) << "the reply's single length byte";
        const std::vector<uint8_t> body(reply.begin() + 2, reply.end());
        applId = u16At(body, 2);
        m_lastRegisterInfo = u16At(body, 16);
        return connection;
    }

    uint16_t lastRegisterInfo() const { return m_lastRegisterInfo; }

    void put(ConnectionId connection, uint8_t command, uint8_t subcommand, uint16_t number,
        std::vector<uint8_t> parameters, std::vector<uint8_t> data = {})
    {
        CapiMessage message;
        // The ApplID is always 1 here, whichever application registered on the connection.
        message.applId = 1;
        message.command = command;
        message.subcommand = subcommand;
        message.number = number;
        message.parameters = std::move(parameters);
        message.data = std::move(data);
        feed(connection, FrameDecoder::frame(message.encode()));
    }

    void listen(ConnectionId connection, uint32_t cipMask = 0x1FFF03FF, uint32_t infoMask = 0x7F,
        uint32_t controller = 1)
    {
        ByteWriter parameters;
        // LISTEN_REQ fields: controller, info mask, CIP mask, a second CIP mask of 0 and two empty
        // structures. The default CIP mask 0x1FFF03FF sets bits 0 to 9 and 16 to 28.
        parameters.u32(controller).u32(infoMask).u32(cipMask).u32(0).emptyStructure().emptyStructure();
        put(connection, command::Listen, subcommand::Req, 1, parameters.take());
        // Drops the LISTEN_CONF so that it never appears in a test's take.
        take(connection);
    }

    std::vector<uint8_t> takeRaw(ConnectionId connection)
    {
        auto bytes = std::move(link.output[connection]);
        // A moved-from vector is valid but unspecified, so clear makes the next take start from
        // empty.
        link.output[connection].clear();
        return bytes;
    }

    // Every CAPI message sent to the connection since the last call.
    std::vector<CapiMessage> take(ConnectionId connection)
    {
        const auto bytes = takeRaw(connection);
        // The decoder accepts frames up to 1 MiB. An undecodable message fails the test and is
        // skipped, and any bytes left after the last whole frame fail the pending check.
        FrameDecoder decoder(1 << 20);
        decoder.append(bytes);
        std::vector<CapiMessage> messages;
        std::vector<uint8_t> payload;
        while (decoder.next(payload) == FrameDecoder::Result::Frame) {
            std::string error;
            auto message = CapiMessage::decode(payload, error);
            EXPECT_TRUE(message.has_value()) << error;
            if (message)
                messages.push_back(std::move(*message));
        }
        EXPECT_EQ(decoder.pending(), 0u);
        return messages;
    }

    // The names of the messages, for order checks.
    static std::vector<std::string> names(const std::vector<CapiMessage>& messages)
    {
        std::vector<std::string> out;
        for (const auto& message : messages)
            out.push_back(message.name());
        return out;
    }

    // Time is in microseconds and starts at one second; advance lets the Exchange act on whatever
    // the new time has made due.
    void advanceBy(int64_t microseconds)
    {
        now += microseconds;
        exchange.advance();
    }

    EventLog log;
    FakeLink link;
    int64_t now = 1000000;
    Exchange exchange;

private:
    ConnectionId m_nextConnection = 1;
    uint16_t m_lastRegisterInfo = 0;
};

// Parameters of the messages the tests send.
inline std::vector<uint8_t> addressOnly(uint32_t address)
{
    ByteWriter writer;
    writer.u32(address);
    return writer.take();
}

// CONNECT_RESP: the PLCI, the reject value (0 accepts) and five empty structures.
inline std::vector<uint8_t> connectResponse(uint32_t plci, uint16_t reject)
{
    ByteWriter writer;
    writer.u32(plci)
        .u16(reject)
        .emptyStructure()
        .emptyStructure()
        .emptyStructure()
        .emptyStructure()
        .emptyStructure();
    return writer.take();
}

inline std::vector<uint8_t> connectRequest(uint32_t controller, const std::string& called, uint16_t cip = 1)
{
    ByteWriter writer;
    // The called party number structure puts the octet 0x80 before the digits.
    std::vector<uint8_t> number { 0x80 };
    number.insert(number.end(), called.begin(), called.end());
    writer.u32(controller).u16(cip).structure(number);
    // Eight empty structures fill the remaining CONNECT_REQ fields.
    for (int i = 0; i < 8; ++i)
        writer.emptyStructure();
    return writer.take();
}

inline std::vector<uint8_t> dataB3Request(uint32_t ncci, uint16_t length, uint16_t handle)
{
    ByteWriter writer;
    // DATA_B3_REQ: the NCCI, a 32-bit field of 0, the length, the handle and flags of 0; the bytes
    // themselves travel in the message's data.
    writer.u32(ncci).u32(0).u16(length).u16(handle).u16(0);
    return writer.take();
}

} // namespace isdnsim::testing

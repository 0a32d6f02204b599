#pragma once

#include "base/bytereader.h"
#include "capi/capiaccess.h"
#include "capi/linkchain.h"
#include "capi/tracelog.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/capi/capitestutil.h"
#include "unit/capi/fakecapidriver.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace capitest {

// A registered access on the fake driver (ApplID 1, 3 blocks of 2048 bytes) and a trace file.
class CapiFixture : public ::testing::Test {
protected:
    CapiFixture() { access = std::make_unique<capi::CAPIAccess>(10, 1, 3, 2048, 3, nullptr); }

    // Delivers a message (CAPI 2.0 numbering) and dispatches it.
    void dispatch(const std::vector<uint8_t>& message)
    {
        driver.deliver(message);
        capi::LinkChain::GetAndDisp();
    }

    // The messages put so far with this command and subcommand (CAPI 2.0 numbering).
    std::vector<std::vector<uint8_t>> putsOf(uint8_t command, uint8_t subcommand) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const auto& put : driver.puts()) {
            if (put.message.size() >= 8 && put.message[4] == command && put.message[5] == subcommand)
                found.push_back(put.message);
        }
        return found;
    }

    std::string traceText() const { return readFile(dir / "t.trc"); }
    bool traced(const std::string& text) const { return traceText().find(text) != std::string::npos; }

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    FakeCapiDriver driver;
    std::unique_ptr<capi::CAPIAccess> access;
    capi::TraceLog trace { dir / "t.trc" };
};

// CAPI 2.0 command and subcommand bytes as they travel.
namespace wire {
inline constexpr uint8_t Alert = 0x01, Connect = 0x02, ConnectActive = 0x03, Disconnect = 0x04, Listen = 0x05,
                         Info = 0x08, Facility = 0x80, ConnectB3 = 0x82, ConnectB3Active = 0x83,
                         DisconnectB3 = 0x84, DataB3 = 0x86, Manufacturer = 0xFF;
inline constexpr uint8_t Req = 0x80, Conf = 0x81, Ind = 0x82, Resp = 0x83;
} // namespace wire

// A party number structure: type/plan octet, optional presentation octet, digits.
inline std::vector<uint8_t> number(uint8_t typePlan, const std::string& digits, int presentation = -1)
{
    std::vector<uint8_t> content { typePlan };
    if (presentation >= 0)
        content.push_back(static_cast<uint8_t>(presentation));
    content.insert(content.end(), digits.begin(), digits.end());
    std::vector<uint8_t> structure { static_cast<uint8_t>(content.size()) };
    structure.insert(structure.end(), content.begin(), content.end());
    return structure;
}

// CONNECT_IND: PLCI, CIP, called and calling number, empty subaddresses, BC, LLC, HLC, Additional Info.
inline std::vector<uint8_t> connectInd(uint32_t plci, uint16_t cip, const std::vector<uint8_t>& called,
    const std::vector<uint8_t>& calling, uint16_t messageNumber = 0x100, std::vector<uint8_t> bc = { 0 })
{
    return wireMessage(wire::Connect, wire::Ind, messageNumber,
        cat({ le32(plci), le16(cip), called, calling, { 0, 0 }, bc, { 0, 0, 0 } }));
}

// The structures of a message's parameters after `skip` fixed bytes, each as its content.
inline std::vector<std::vector<uint8_t>> structuresOf(const std::vector<uint8_t>& message, size_t skip)
{
    base::ByteReader reader(std::span<const uint8_t>(message).subspan(8));
    reader.skip(skip);
    std::vector<std::vector<uint8_t>> all;
    while (!reader.atEnd()) {
        auto s = reader.structure();
        all.emplace_back(s.begin(), s.end());
    }
    EXPECT_FALSE(reader.ranShort());
    return all;
}

} // namespace capitest

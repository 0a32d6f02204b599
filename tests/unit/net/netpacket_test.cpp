#include "net/callimage.h"
#include "net/netpacket.h"
#include "net/netscrambler.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using net::CallImage;
using net::NetPacket;
using net::NetScrambler;

std::vector<std::uint8_t> scrambledZeros(std::string_view key, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count, 0);
    NetScrambler(key).apply(bytes);
    return bytes;
}

// The keystream worked out by hand from the rule: byte i is XORed with the low byte of
// (K[0] as a signed byte times i) XOR K[i], and K[i] then becomes K[i] + K[i + 1], 1 for 0.
TEST(NetScrambler, KeystreamFollowsTheRuleWorkedOutByHand)
{
    // Default key "q7#R...": K[0] = 'q' (0x71) gives 0x71; K[0] becomes 0x71 + '7' = 0xA8,
    // i.e. -88, so byte 1 is (-88 & 0xFF) ^ '7' = 0xA8 ^ 0x37 = 0x9F, byte 2 is
    // (-176 & 0xFF) ^ '#' = 0x50 ^ 0x23 = 0x73, byte 3 (-264 & 0xFF) ^ 'R' = 0xF8 ^ 0x52 = 0xAA.
    EXPECT_EQ(
        scrambledZeros(NetScrambler::DefaultKey, 4), (std::vector<std::uint8_t> { 0x71, 0x9F, 0x73, 0xAA }));

    // A two-byte key where a sum wraps to zero: 0x80 + 0x80 = 0 is stored as 1. Bytes:
    // i=0: 0 ^ 0x80; K[0] = 1. i=1: (1*1) ^ 0x80 = 0x81; K[1] = 0x80 + 1. i=0 again:
    // (1*0) ^ 1 = 0x01; K[0] = 1 + 0x81 = 0x82. i=1: (-126 & 0xFF) ^ 0x81 = 0x82 ^ 0x81 = 0x03.
    EXPECT_EQ(scrambledZeros("\x80\x80", 4), (std::vector<std::uint8_t> { 0x80, 0x81, 0x01, 0x03 }));

    // The same pass descrambles, over the whole buffer, the last key place included.
    std::vector<std::uint8_t> bytes(NetPacket::MaxLength);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    const auto original = bytes;
    NetScrambler().apply(bytes);
    EXPECT_NE(bytes, original);
    NetScrambler().apply(bytes);
    EXPECT_EQ(bytes, original);
}

TEST(NetPacket, EveryPacketStartsWithTheScrambledMagic)
{
    // Magic 0x286F790D little-endian (0D 79 6F 28) under the keystream 71 9F 73 AA.
    const NetPacket packet('4', 0, NetPacket::HeaderLength);
    const auto wire = packet.scrambled(NetScrambler());
    EXPECT_EQ(wire[0], 0x0D ^ 0x71);
    EXPECT_EQ(wire[1], 0x79 ^ 0x9F);
    EXPECT_EQ(wire[2], 0x6F ^ 0x73);
    EXPECT_EQ(wire[3], 0x28 ^ 0xAA);
}

TEST(NetPacket, ShortOrForeignDatagramsAreNotPackets)
{
    const NetPacket packet('4', 0, NetPacket::HeaderLength);
    const auto wire = packet.scrambled(NetScrambler());
    const std::span<const std::uint8_t> good(wire.data(), NetPacket::HeaderLength);
    ASSERT_TRUE(NetPacket::received(good, NetScrambler()).has_value());

    EXPECT_FALSE(NetPacket::received(good.first(11), NetScrambler()).has_value());
    EXPECT_FALSE(NetPacket::received({}, NetScrambler()).has_value());
    EXPECT_FALSE(NetPacket::received(good, NetScrambler("another site's key")).has_value());
    std::vector<std::uint8_t> damaged(good.begin(), good.end());
    damaged[2] ^= 0x01;
    EXPECT_FALSE(NetPacket::received(damaged, NetScrambler()).has_value());
}

TEST(NetPacket, BytesBeyondTheDatagramReadAsZero)
{
    NetPacket full('1', 0, NetPacket::MaxLength);
    full.setU32(500, 0xDEADBEEF);
    full.setLength(100);
    const auto wire = full.scrambled(NetScrambler());
    const auto cut = NetPacket::received(std::span(wire).first(100), NetScrambler());
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->length(), 100u);
    EXPECT_EQ(cut->u32(500), 0u);
    // Fields at the very end read inside the buffer, never past it.
    EXPECT_EQ(cut->u32(NetPacket::MaxLength - 2), 0u);
    EXPECT_EQ(cut->text(NetPacket::MaxLength - 1, 40), "");
}

TEST(CallImage, FieldsStandWhereTheReceiverLooksForThem)
{
    CallImage image;
    image.record = callerdata::CallRecord::Cleared();
    image.record.setCallerNumber("0301234567");
    image.record.setCallerName("Hanse GmbH");
    image.record.CallTime = 0x01020304;
    image.record.CallFlags = callerdata::CallRecord::RejectedFlag;
    image.record.Reserved3[1] = 0x5A;
    callerdata::CallerEntry entry {};
    base::setFixedText(entry.Number, "0301234567");
    base::setFixedText(entry.Name, "Hanse GmbH");
    base::setFixedText(entry.Notes, "Lieferant");
    image.entry = entry;
    callerdata::MsnEntry msn = callerdata::MsnEntry::Cleared();
    base::setFixedText(msn.Number, "4711");
    base::setFixedText(msn.ShortName, "Büro");
    base::setFixedText(msn.RejectFile, "/stays/on/the/server.wav");
    image.msn = msn;

    NetPacket packet('1', 0, NetPacket::MaxLength);
    image.write(packet);
    EXPECT_EQ(packet.text(12, 28), "0301234567"); // record offset 0
    EXPECT_EQ(packet.u32(126), 0x01020304u); // call time, record offset 114
    EXPECT_EQ(packet.u32(130), 1u); // directory entry present
    EXPECT_EQ(packet.text(134 + 24, 28), "Hanse GmbH"); // the entry's name
    EXPECT_EQ(packet.u32(464), 1u); // own-number entry present
    EXPECT_EQ(packet.text(468, 24), "4711");
    EXPECT_EQ(packet.u32(552), callerdata::CallRecord::RejectedFlag); // record offset 126
    EXPECT_EQ(packet.bytes(556 + 15, 1)[0], 0x5A); // record offset 145

    const CallImage back = CallImage::read(packet);
    EXPECT_EQ(back.record.callerName(), "Hanse GmbH");
    EXPECT_EQ(back.record.CallTime, 0x01020304u);
    EXPECT_EQ(back.record.CallFlags, callerdata::CallRecord::RejectedFlag);
    EXPECT_EQ(back.record.Reserved3[1], 0x5A);
    // The sender's directory reference (and the entry bytes over the record) are not taken.
    EXPECT_EQ(back.record.DirectoryEntry, 0u);
    EXPECT_EQ(back.record.Reserved1[0], 0);
    ASSERT_TRUE(back.entry.has_value());
    EXPECT_EQ(back.entry->notes(), "Lieferant");
    ASSERT_TRUE(back.msn.has_value());
    EXPECT_EQ(back.msn->shortName(), "Büro");
    EXPECT_EQ(back.msn->rejectFile(), "");

    // Without entries the flags say so and nothing is taken from the bytes behind them.
    CallImage bare;
    bare.record = image.record;
    NetPacket plain('1', 0, NetPacket::MaxLength);
    bare.write(plain);
    EXPECT_EQ(plain.u32(130), 0u);
    EXPECT_EQ(plain.u32(464), 0u);
    const CallImage bareBack = CallImage::read(plain);
    EXPECT_FALSE(bareBack.entry.has_value());
    EXPECT_FALSE(bareBack.msn.has_value());
}

} // namespace

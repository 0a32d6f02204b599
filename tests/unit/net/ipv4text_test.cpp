/*
 * Checks the text form of IPv4 addresses and networks. parseIpv4 gives a value or nothing,
 * formatIpv4 writes it back dotted, and parseIpv4Networks reads a separated list.
 */
#include "net/ipv4text.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* text;
    std::optional<std::uint32_t> address;
};

TEST(Ipv4Text, DottedAddressesAreReadStrictly)
{
    // Surrounding spaces are accepted. An octet above 255, three or five parts, an empty or
    // negative part, a name, empty text or trailing characters each give nullopt.
    const AddressCase cases[] = {
        { "192.168.1.10", 0xC0A8010A },
        { " 127.0.0.1 ", 0x7F000001 },
        { "0.0.0.0", 0 },
        { "255.255.255.255", 0xFFFFFFFF },
        { "256.1.1.1", std::nullopt },
        { "1.2.3", std::nullopt },
        { "1.2.3.4.5", std::nullopt },
        { "1..2.3", std::nullopt },
        { "1.2.3.-4", std::nullopt },
        { "server", std::nullopt },
        { "", std::nullopt },
        { "1.2.3.4x", std::nullopt },
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(net::parseIpv4(c.text), c.address) << c.text;
    EXPECT_EQ(net::formatIpv4(0xC0A8010A), "192.168.1.10");
}

TEST(Ipv4Text, NetworkListsAreTakenWholeOrNotAtAll)
{
    const auto list = net::parseIpv4Networks("192.168.1.0/24, 10.0.0.7;127.0.0.0/8");
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 3u);
    EXPECT_TRUE((*list)[0].contains(0xC0A801FE));
    EXPECT_FALSE((*list)[0].contains(0xC0A802FE));
    EXPECT_TRUE((*list)[1].contains(0x0A000007));
    EXPECT_FALSE((*list)[1].contains(0x0A000008));
    EXPECT_TRUE((*list)[2].contains(0x7F000003));

    // One unreadable item, either a prefix of 33 or a trailing word, rejects the whole list.
    EXPECT_FALSE(net::parseIpv4Networks("192.168.1.0/24, 10.0.0.0/33").has_value());
    EXPECT_FALSE(net::parseIpv4Networks("192.168.1.0/24 office").has_value());
    EXPECT_TRUE(net::parseIpv4Network("0.0.0.0/0")->contains(0x08080808));
}

} // namespace

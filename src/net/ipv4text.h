#pragma once

#include "platform/ipv4network.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// IPv4 addresses and networks as the settings write them.

// A dotted-decimal address of four parts 0 to 255 ("192.168.1.10"), blanks around it allowed;
// none for anything else.
std::optional<std::uint32_t> parseIpv4(std::string_view text);
std::string formatIpv4(std::uint32_t address);
// A network as "192.168.1.0/24", or a single address ("192.168.1.7", the same as /32).
std::optional<platform::Ipv4Network> parseIpv4Network(std::string_view text);
// A list of networks separated by commas, semicolons or blanks. None when any item is not a
// network, so that a mistyped list is refused instead of allowing less (or more) than meant.
std::optional<std::vector<platform::Ipv4Network>> parseIpv4Networks(std::string_view text);

} // namespace net

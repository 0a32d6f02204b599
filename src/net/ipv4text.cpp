/*
 * Reads and writes IPv4 addresses, networks and lists of networks in dotted-decimal text. Each
 * address is built in a uint32_t with the first part in the top byte. A network is an address with
 * an optional "/prefix", and a list splits on separators and refuses the whole list when one item
 * fails.
 */
#include "net/ipv4text.h"

#include <charconv>

namespace net {

namespace {

std::string_view trimmed(std::string_view text)
{
    // Only spaces and tabs are trimmed.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::optional<unsigned> decimal(std::string_view text, unsigned maximum)
{
    // More than three characters is refused before parsing, so "0001" fails while "010" reads as
    // 10. from_chars accepts neither a sign nor blanks, and any trailing character makes end fall
    // short of the text's end.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > maximum)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint32_t> parseIpv4(std::string_view text)
{
    text = trimmed(text);
    std::uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        // The last part takes the rest of the text, so "1.2.3.4.5" fails on "4.5", and "1.2.3"
        // fails because no fourth dot is found.
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos)
            return std::nullopt;
        const auto value = decimal(text.substr(0, dot), 255);
        if (!value)
            return std::nullopt;
        address = address << 8 | *value;
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return address;
}

std::string formatIpv4(std::uint32_t address)
{
    // The top byte is written first, the inverse of parseIpv4.
    return std::to_string(address >> 24) + '.' + std::to_string(address >> 16 & 0xFF) + '.'
        + std::to_string(address >> 8 & 0xFF) + '.' + std::to_string(address & 0xFF);
}

std::optional<platform::Ipv4Network> parseIpv4Network(std::string_view text)
{
    text = trimmed(text);
    const std::size_t slash = text.find('/');
    // Without a slash, substr(0, npos) is the whole text.
    const auto address = parseIpv4(text.substr(0, slash));
    if (!address)
        return std::nullopt;
    if (slash == std::string_view::npos)
        return platform::Ipv4Network { *address, 32 };
    const auto prefix = decimal(text.substr(slash + 1), 32);
    if (!prefix)
        return std::nullopt;
    return platform::Ipv4Network { *address, static_cast<int>(*prefix) };
}

std::optional<std::vector<platform::Ipv4Network>> parseIpv4Networks(std::string_view text)
{
    std::vector<platform::Ipv4Network> networks;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of(",; \t");
        const std::string_view item = text.substr(0, end);
        if (!item.empty()) {
            const auto network = parseIpv4Network(item);
            if (!network)
                return std::nullopt;
            networks.push_back(*network);
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return networks;
}

} // namespace net

/*
 * Turns DDE service and topic names into bus names and object paths by replacing bytes.
 */
#include "platform/ddeaddress.h"

namespace platform {

namespace {

// The bus daemon refuses bus names longer than this.
constexpr std::size_t MaxBusNameLength = 255;

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string element(std::string_view name, bool dashAllowed)
{
    std::string out;
    // "9x" becomes "_9x", and an empty name becomes "_".
    if (name.empty() || (name.front() >= '0' && name.front() <= '9'))
        out += '_';
    for (char c : name)
        out += isAsciiAlnum(c) || (dashAllowed && c == '-') ? c : '_';
    return out;
}

} // namespace

std::string DdeAddress::busName(std::string_view service)
{
    std::string name = "dde." + element(service, true);
    // The "dde." prefix counts toward the 255-byte limit.
    if (name.size() > MaxBusNameLength)
        name.resize(MaxBusNameLength);
    return name;
}

std::string DdeAddress::objectPath(std::string_view topic)
{
    return "/" + element(topic, false);
}

} // namespace platform

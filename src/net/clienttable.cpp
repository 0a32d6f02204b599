/*
 * Finds, adds, refreshes and drops the server's clients, which are kept in a vector.
 */
#include "net/clienttable.h"

#include <algorithm>

namespace net {

ClientTable::Client& ClientTable::registerClient(const platform::Ipv4Endpoint& from, std::int64_t now)
{
    Client* client = find(from.address);
    // emplace_back may reallocate the vector, which invalidates references and pointers returned
    // earlier by find or at.
    if (client == nullptr)
        client = &m_clients.emplace_back();
    client->endpoint = from;
    client->lastSeen = now;
    return *client;
}

ClientTable::Client* ClientTable::find(std::uint32_t address)
{
    const auto found = std::find_if(m_clients.begin(), m_clients.end(),
        [address](const Client& c) { return c.endpoint.address == address; });
    return found != m_clients.end() ? &*found : nullptr;
}

void ClientTable::sweep(std::int64_t now)
{
    // A client is dropped only after more than StaleAfter seconds: seen at 1000, it still stays at
    // 1600 and goes at 1601.
    std::erase_if(m_clients, [now](const Client& c) { return stale(c, now); });
}

} // namespace net

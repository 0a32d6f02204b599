#pragma once

#include "platform/ipv4endpoint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace net {

// The server's clients, one entry per client machine: a client is known by its IPv4 address
// alone, so a registration from a known address with a new port updates the entry.
class ClientTable {
public:
    // A client not heard from for longer than this many seconds is dropped.
    static constexpr std::int64_t StaleAfter = 600;

    struct Client {
        platform::Ipv4Endpoint endpoint;
        std::int64_t lastSeen = 0;
        // The next call-list entry the client gets in its preload.
        std::size_t preloadPosition = 0;
    };

    // Notes a registration: the known entry of that address, or a new one at the end.
    Client& registerClient(const platform::Ipv4Endpoint& from, std::int64_t now);
    // The client with that address, or null.
    Client* find(std::uint32_t address);
    // Removes every client last seen more than StaleAfter seconds before `now`.
    void sweep(std::int64_t now);
    static bool stale(const Client& client, std::int64_t now) { return now - client.lastSeen > StaleAfter; }

    std::size_t count() const { return m_clients.size(); }
    Client& at(std::size_t index) { return m_clients[index]; }
    const Client& at(std::size_t index) const { return m_clients[index]; }
    void removeAt(std::size_t index)
    {
        m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void clear() { m_clients.clear(); }

private:
    std::vector<Client> m_clients;
};

} // namespace net

#pragma once

#include "platform/datagramnetwork.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace testsupport {

// Datagram sockets without a network: what a socket sends is recorded, and the test queues
// what it receives. The sockets have no descriptor, so the test calls the receive handler
// itself, once per queued datagram.
class FakeDatagramNetwork final : public platform::DatagramNetwork {
public:
    struct Datagram {
        platform::Ipv4Endpoint peer; // the receiver of a sent one, the sender of a queued one
        std::vector<std::uint8_t> bytes;
    };

    class Socket final : public platform::DatagramSocket {
    public:
        explicit Socket(FakeDatagramNetwork& network)
            : m_network(network)
        {
        }
        ~Socket() override { m_network.m_socket = nullptr; }
        int descriptor() const override { return -1; }
        int sendTo(const platform::Ipv4Endpoint& to, std::span<const std::uint8_t> bytes) override
        {
            m_network.sent.push_back({ to, { bytes.begin(), bytes.end() } });
            return m_network.sendError;
        }
        std::optional<Received> receive(std::span<std::uint8_t> buffer) override
        {
            if (m_network.inbox.empty())
                return std::nullopt;
            Datagram next = std::move(m_network.inbox.front());
            m_network.inbox.pop_front();
            const std::size_t length = std::min(next.bytes.size(), buffer.size());
            std::copy_n(next.bytes.begin(), length, buffer.begin());
            return Received { length, next.peer };
        }

    private:
        FakeDatagramNetwork& m_network;
    };

    Opened open(const platform::Ipv4Endpoint& local) override
    {
        opens.push_back(local);
        if (failure != Failure::None)
            return { nullptr, failure, 98 };
        auto socket = std::make_unique<Socket>(*this);
        m_socket = socket.get();
        return { std::move(socket), Failure::None, 0 };
    }
    std::vector<platform::Ipv4Network> localNetworks() const override { return interfaces; }
    OwnAddress ownAddress() const override { return own; }

    bool socketOpen() const { return m_socket != nullptr; }
    // The sent datagrams, taken: the next look sees only what is sent after it.
    std::vector<Datagram> takeSent() { return std::exchange(sent, {}); }

    std::vector<platform::Ipv4Endpoint> opens;
    std::vector<Datagram> sent;
    std::deque<Datagram> inbox;
    std::vector<platform::Ipv4Network> interfaces;
    OwnAddress own;
    Failure failure = Failure::None;
    int sendError = 0;

private:
    Socket* m_socket = nullptr;
};

} // namespace testsupport

#pragma once

namespace net {

// The role of the network object: none, the server that passes its calls on, or a client that
// receives them from a server.
enum class NetworkRole { None, Server, Client };

} // namespace net

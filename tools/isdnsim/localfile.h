#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace isdnsim {

// Reads a whole regular file of at most `limit` bytes. Devices, pipes and directories are
// refused, so that a control request can never make the exchange wait on a read.
bool readRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& error);

// Where `isdnsim` puts its control socket when none is named: $XDG_RUNTIME_DIR/isdnsim.sock, or
// /tmp/isdnsim-UID/isdnsim.sock (the directory being the user's own, mode 0700).
std::string defaultControlPath();

// Checks that `directory` is a real directory of the current user that nobody else can write to
// (creating it with mode 0700 when `create` is set and it does not exist).
bool isPrivateDirectory(const std::string& directory, bool create, std::string& error);

} // namespace isdnsim

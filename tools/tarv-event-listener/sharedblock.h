#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The call block as the program left it in POSIX shared memory, read once per call.
//
// The block is read with pread rather than mapped: the program, or any other program of the
// user, may cut the block short at any time, and touching a mapping past the new end would
// kill this process with SIGBUS. A read simply ends where the block ends.
struct SharedBlock {
    // At most the block's full size; fewer bytes when the block is shorter, none when it could
    // not be read.
    std::vector<std::uint8_t> bytes;
    // Why nothing could be read; empty when the read went well.
    std::string error;

    // Reads the shared-memory object `name` ("/TarvolinData"). Only an object that belongs to
    // this user is read: anyone else's could feed us a made-up caller.
    static SharedBlock Read(const std::string& name);
};

#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testsupport {

// Points libcapi20 at a simulated exchange on 127.0.0.1:`port`, as a router's remote CAPI: a
// .capi20rc in `home`, which becomes $HOME. The library reads the file once per process, at its
// first use, so a test process configures it before anything touches CAPI.
inline void configureCapi20(const std::filesystem::path& home, std::uint16_t port)
{
    std::ofstream(home / ".capi20rc") << "REMOTE fritzbox 127.0.0.1 " << port << "\nTRACELEVEL 0\n";
    ::setenv("HOME", home.c_str(), 1);
}

} // namespace testsupport

// Reads arbitrary bytes as a Tarvolin.dat, writes what was read, and reads that again: the
// second reading must give exactly the same file, so that nothing the reader accepts is changed
// or lost by a save and the next start.

#include "callerdata/settings.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "support/scriptedmessagebox.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The migration warning goes to a box that only records it.
    static testsupport::ScriptedMessageBox messageBox;
    platform::services().messageBox = &messageBox;
    static const platform::FixedScreen screen;
    // A directory that does not exist: no file is read, and nothing is ever written (the
    // settings are not marked dirty by reading).
    static const std::filesystem::path nowhere = "/nonexistent/tarvolin-fuzz";

    callerdata::Settings first(nowhere, screen);
    first.Read(std::span<const char>(reinterpret_cast<const char*>(data), size));
    const std::string written = first.Format();

    callerdata::Settings second(nowhere, screen);
    second.Read(written);
    if (second.Format() != written)
        std::abort();
    if (first.SettingsDirty || second.SettingsDirty)
        std::abort();
    messageBox.clear();
    return 0;
}

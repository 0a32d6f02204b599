#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace monitor {

// The marker files that reject calls without a number from the start of the program, and the
// hidden toggle (flipped by F11) that switches their effect off and on again. Only the presence
// of a marker counts, not its contents; it is looked for once, at its first use, and remembered
// for the run.
class RejectMarkers {
public:
    enum class Marker {
        Suppressed, // "ISDNUabw.000": ISDN callers that withheld their number
        Unidentified, // "ISDNUabw.001": callers without any identifiable number
    };

    explicit RejectMarkers(std::filesystem::path programDirectory);

    static std::string_view fileName(Marker marker);

    // Whether the marker's file exists in the program directory (asked once per run).
    bool present(Marker marker);
    // Whether calls of the marker's kind are rejected now: the file is there and the toggle is on.
    bool rejects(Marker marker) { return m_toggle && present(marker); }

    // On when the program starts.
    bool hiddenToggle() const { return m_toggle; }
    void flipHiddenToggle() { m_toggle = !m_toggle; }

private:
    std::filesystem::path m_directory;
    std::optional<bool> m_present[2];
    bool m_toggle = true;
};

} // namespace monitor

/*
 * Caches, per marker, whether its file exists in the program directory. The first call to present
 * for a marker asks the filesystem, and later calls return the remembered answer.
 */
#include "monitor/rejectmarkers.h"

#include <system_error>

namespace monitor {

RejectMarkers::RejectMarkers(std::filesystem::path programDirectory)
    : m_directory(std::move(programDirectory))
{
}

std::string_view RejectMarkers::fileName(Marker marker)
{
    return marker == Marker::Suppressed ? "ISDNUabw.000" : "ISDNUabw.001";
}

bool RejectMarkers::present(Marker marker)
{
    // Slot 0 caches Suppressed and slot 1 caches Unidentified. An empty optional means the marker
    // has not been looked up yet.
    auto& known = m_present[marker == Marker::Suppressed ? 0 : 1];
    if (!known) {
        std::error_code error;
        // The error_code overload does not throw: a path that cannot be checked yields false, and
        // that false is cached like any other answer.
        known = std::filesystem::exists(m_directory / fileName(marker), error);
    }
    return *known;
}

} // namespace monitor

#pragma once

#include "cdlookup/cdproduct.h"

#include <filesystem>

namespace cdlookup {

// Which directory program the configured program path belongs to, and whether its CD (its
// data) is there. The product follows from the files beside the program: "dinfo.ini" (whose
// first line is the CD path) makes it D-Info 3.0, "ktel32.exe" KlickTel '98, anything else
// D-Info '97, whose CD path is CDPFAD in section DINFO97 of "dinfo97.ini". KlickTel keeps its
// CD path in the Windows registry; here that one value is the key "cdpfad" of the section
// "KlickTel Deutschland '98" in "klicktel.ini" beside the program. The CD is there when the
// product's data file is found under the CD path (for D-Info 3.0, a file whose first line
// holds "DInfo/3.").
class CdInstallation {
public:
    struct Result {
        CdProduct::Kind product;
        bool found;
    };

    enum class CdCheck { On, Off };

    static Result Check(const std::filesystem::path& programPath, CdCheck check);

    // The directory of the program path, where the installation files and the result file are.
    static std::filesystem::path directoryOf(const std::filesystem::path& programPath)
    {
        return programPath.parent_path();
    }
};

} // namespace cdlookup

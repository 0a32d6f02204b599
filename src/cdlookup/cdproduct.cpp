/*
 * A fixed table of the three directory programs, indexed by the enum's value, so its rows must
 * stay in the order of CdProduct::Kind.
 */
#include "cdlookup/cdproduct.h"

#include <array>

namespace cdlookup {

const CdProduct& CdProduct::of(Kind kind)
{
    static constexpr std::array<CdProduct, 3> Products = { {
        { Kind::DInfo30, "D-Info", "3.0", "dinfo.inf", "dinfo.prz", 4016 },
        { Kind::DInfo97, "dinfo32", "dinfo", "daten/dinfo97.dat", "dinfo.prz", 4017 },
        { Kind::KlickTel98, "ktel32", "dinfo", "ktel98.msd", "ktel98.prz", 4023 },
    } };
    return Products[static_cast<std::size_t>(kind)];
}

} // namespace cdlookup

/*
 * Finds the directory product settings for a service name by a linear search of a fixed table of
 * three entries. A name that matches no entry yields std::nullopt.
 */
#include "directoryproduct.h"

#include <array>

namespace dircd {

std::optional<DirectoryProduct> DirectoryProduct::ofService(std::string_view service)
{
    static constexpr std::array<DirectoryProduct, 3> Products = { {
        { "D-Info", "3.0", "dinfo.prz", PhoneBook::Wildcard::TrailingZero },
        { "dinfo32", "dinfo", "dinfo.prz", PhoneBook::Wildcard::Star },
        { "ktel32", "dinfo", "ktel98.prz", PhoneBook::Wildcard::Star },
    } };
    for (const DirectoryProduct& product : Products) {
        // The first entry whose service equals the name is returned by value.
        if (product.service == service)
            return product;
    }
    return std::nullopt;
}

} // namespace dircd

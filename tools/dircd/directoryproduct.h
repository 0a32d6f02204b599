#pragma once

#include "phonebook.h"

#include <optional>
#include <string_view>

namespace dircd {

// The directory programs whose conversation dircd answers: the DDE service and topic the
// monitor asks, the result file it reads, and how the product's queries name several numbers.
struct DirectoryProduct {
    std::string_view service;
    std::string_view topic;
    std::string_view resultFile;
    PhoneBook::Wildcard wildcard;

    // The product of a DDE service name ("D-Info", "dinfo32", "ktel32"), if it is one.
    static std::optional<DirectoryProduct> ofService(std::string_view service);
};

} // namespace dircd

#pragma once

#include <string>

namespace platform {

// The user-visible texts, loaded by id from the resource library of the chosen language.
// A text is Windows-1252 bytes and at most 200 characters; an unknown id gives an empty text.
class StringTable {
public:
    virtual ~StringTable() = default;
    virtual std::string text(int id) const = 0;
};

} // namespace platform

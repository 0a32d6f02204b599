#pragma once

#include <string>

namespace dialogs {

// The lines of a list box, handed out one at a time when the list draws them. A list of a
// hundred thousand callers is shown this way without formatting every line up front.
class ListSource {
public:
    virtual ~ListSource() = default;
    virtual int lineCount() const = 0;
    // The text of line `index` (0 <= index < lineCount()), as Windows-1252 bytes.
    virtual std::string line(int index) const = 0;
};

} // namespace dialogs

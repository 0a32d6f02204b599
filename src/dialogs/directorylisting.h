#pragma once

#include "dialogs/listsource.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace callerdata {
class AreaLookup;
class CallerDirectory;
struct CallerEntry;
} // namespace callerdata

namespace dialogs {

// The caller directory as the directory window lists it: every entry in number order (the
// directory's own) or in name order, one formatted line per entry, and the search of the typed
// text. It works on the live directory and keeps only the order of its entries, so that opening
// it over a hundred thousand callers copies nothing; a line is formatted when it is drawn. When
// the directory changes behind its back (a call counted, an entry the network stored) the order
// is taken again on the next use.
class DirectoryListing final : public ListSource {
public:
    enum class SortKey { Number, Name };

    struct Layout {
        bool largeLayout = true; // the program's large list layout
        bool wideScreen = true; // the screen is at least 1000 pixels wide
        bool areaCodeInParentheses = false;
    };

    struct Hit {
        enum class By { Number, Name };
        int row = -1;
        By by = By::Number;
    };

    // Search texts are at most this long.
    static constexpr std::size_t MaxSearchLength = 39;

    DirectoryListing(callerdata::CallerDirectory& directory, const callerdata::AreaLookup& areas,
        Layout layout, SortKey sortKey);

    SortKey sortKey() const { return m_sortKey; }
    void sort(SortKey key);

    int lineCount() const override;
    std::string line(int row) const override;

    const callerdata::CallerEntry& entry(int row) const;
    // Where the entry of `row` stands in the directory.
    std::size_t directoryIndex(int row) const;
    // The row of a directory index; -1 when there is none.
    int rowOf(std::size_t directoryIndex) const;
    // The first row whose entry has this number and name; -1 when none has.
    int find(std::string_view number, std::string_view name) const;
    // The last row whose entry has this number; -1 when none has.
    int lastWithNumber(std::string_view number) const;

    // The first entry from row `from` on that the search text finds, each entry tried first by
    // its number and then by its name. A text beginning with '*' looks for the rest anywhere in
    // the number or the name, any other text at their beginning; names compare without regard to
    // case. A text of only '*' finds nothing.
    std::optional<Hit> search(std::string_view text, int from) const;

    // The number column of an entry: with area codes in parentheses the known prefix stands in
    // them, followed by blanks that line up prefixes of up to four characters.
    std::string numberColumn(std::string_view number) const;

private:
    // Takes the order again when the directory changed since it was last taken.
    void sync() const;

    callerdata::CallerDirectory& m_directory;
    const callerdata::AreaLookup& m_areas;
    Layout m_layout;
    SortKey m_sortKey;
    // The directory indices in name order; empty in number order, where row and index agree.
    mutable std::vector<std::uint32_t> m_order;
    mutable std::uint64_t m_revision = 0;
};

} // namespace dialogs

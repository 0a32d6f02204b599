#include "actions/actionlistfile.h"

#include "base/fixedtext.h"
#include "base/numberscanner.h"

#include <utility>

namespace actions {

namespace {

// The next line with its end, cut to what a buffer of `buffer` bytes holds. The rest of a longer
// line is dropped: taken as a line of its own it could pass for a rule the user never wrote.
std::string_view nextLine(std::string_view& text, std::size_t buffer)
{
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(0, std::min(length, buffer - 1));
    text.remove_prefix(length);
    return line;
}

// A text field without the line's end.
std::string_view field(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A text field cut to `size` characters, without a line end at its end either way.
std::string_view field(std::string_view text, std::size_t size)
{
    return field(field(text).substr(0, size));
}

template <typename T> void scan(base::NumberScanner& numbers, T& value, bool& going)
{
    if (!going)
        return;
    if (const auto number = numbers.next())
        value = static_cast<T>(*number);
    else
        going = false;
}

void readFirstLine(std::string_view line, RingSettings& ring)
{
    base::NumberScanner numbers(line.substr(1));
    bool going = true;
    scan(numbers, ring.IconCallMode, going);
    scan(numbers, ring.Invisible, going);
    scan(numbers, ring.ColourAction, going);
    scan(numbers, ring.ListFlash, going);
    scan(numbers, ring.AnimationTicks, going);
    scan(numbers, ring.ScrollLockFlash, going);
    scan(numbers, ring.AllWindowsFlash, going);
    scan(numbers, ring.ExtraDisplaySize, going);
    scan(numbers, ring.RingFlags, going);
}

// "B number|minutes|file": each part only when the separator before it is there; a missing
// second separator, or nothing after it, ends the line there.
void readTimedReject(std::string_view rest, RingSettings& ring)
{
    const std::size_t first = rest.find('|');
    ring.TempRejectNumber = field(rest.substr(0, first), RingSettings::MaxTempRejectNumber);
    if (first == std::string_view::npos)
        return;
    rest.remove_prefix(first + 1);
    const std::size_t second = rest.find('|');
    if (second == std::string_view::npos || field(rest.substr(second + 1)).empty())
        return;
    if (const auto minutes = base::NumberScanner::first(rest.substr(0, second)))
        ring.TempRejectMinutes = static_cast<std::int32_t>(*minutes);
    ring.TempRejectFile = field(rest.substr(second + 1), RingSettings::MaxTempRejectFile);
}

// "C background|back colour|text colour|bitmap": each field only when its separator is there and
// something follows it.
void readExtraLooks(std::string_view rest, RingSettings& ring)
{
    if (const auto background = base::NumberScanner::first(rest))
        ring.ExtraBackground = static_cast<std::int32_t>(*background);
    std::uint32_t* colours[] = { &ring.ExtraBackColour, &ring.ExtraTextColour };
    for (std::uint32_t* colour : colours) {
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos || field(rest.substr(bar + 1)).empty())
            return;
        rest.remove_prefix(bar + 1);
        if (const auto value = base::NumberScanner::first(rest))
            *colour = *value;
    }
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos || field(rest.substr(bar + 1)).empty())
        return;
    ring.ExtraBitmap = field(rest.substr(bar + 1), RingSettings::MaxExtraBitmap);
}

// "Pattern|Command|Service|AddService", or the older "Pattern|Command". False for a line that
// is no rule.
bool readRule(std::string_view line, ActionRule& rule, bool& older)
{
    const std::size_t first = line.find('|');
    if (first == std::string_view::npos)
        return false;
    rule.setPattern(line.substr(0, first));
    std::string_view rest = line.substr(first + 1);
    const std::size_t second = rest.find('|');
    if (second == std::string_view::npos) {
        rule.setCommand(field(rest));
        older = true;
        return true;
    }
    rule.setCommand(rest.substr(0, second));
    base::NumberScanner numbers(rest.substr(second + 1));
    if (const auto service = numbers.next()) {
        rule.Service = *service;
        const std::string_view more = numbers.rest();
        if (const auto add = base::NumberScanner::first(more.substr(more.find('|') == 0 ? 1 : 0)))
            rule.AddService = *add;
    }
    return true;
}

} // namespace

ActionListFile::ReadResult ActionListFile::Read(std::string_view text)
{
    ReadResult result;
    RingSettings& ring = result.list.ring;
    bool firstLine = true;
    while (!text.empty()) {
        const std::string_view line = nextLine(text, firstLine ? FirstLineBuffer : LineBuffer);
        if (std::exchange(firstLine, false) && line.starts_with('#')) {
            if (line.size() > 2)
                readFirstLine(line, ring);
            continue;
        }
        if (line.size() >= 2 && line[1] == ' ' && line[0] >= 'A' && line[0] <= 'D') {
            const std::string_view rest = line.substr(2);
            switch (line[0]) {
            case 'A':
                if (const auto mode = base::NumberScanner::first(rest))
                    ring.DemuteMode = static_cast<std::int32_t>(*mode);
                break;
            case 'B':
                readTimedReject(rest, ring);
                break;
            case 'C':
                readExtraLooks(rest, ring);
                break;
            default:
                ring.ExtraFont.Parse(field(rest));
                // The face name is cut to its field, which may leave a line end of the text
                // inside it at its end; no line end belongs to a name.
                const std::string face(field(ring.ExtraFont.faceName()));
                base::setFixedText(ring.ExtraFont.FaceName, face);
                break;
            }
            continue;
        }
        ActionRule rule;
        if (readRule(line, rule, result.converted))
            result.list.rules.push_back(rule);
    }
    return result;
}

std::string ActionListFile::Write(const ActionList& list)
{
    const RingSettings& ring = list.ring;
    const auto number = [](auto value) { return std::to_string(value); };
    std::string text = "# " + number(ring.IconCallMode) + ' ' + number(ring.Invisible) + ' '
        + number(ring.ColourAction) + ' ' + number(ring.ListFlash) + ' ' + number(ring.AnimationTicks) + ' '
        + number(ring.ScrollLockFlash) + ' ' + number(ring.AllWindowsFlash) + ' ' + number(ring.ExtraDisplaySize)
        + ' ' + number(ring.RingFlags) + "\r\n";
    text += "A " + number(ring.DemuteMode) + "\r\n";
    if (!ring.TempRejectNumber.empty()) {
        text += "B " + ring.TempRejectNumber + '|' + number(ring.TempRejectMinutes) + '|' + ring.TempRejectFile
            + "\r\n";
    }
    text += "C " + number(ring.ExtraBackground) + '|' + number(ring.ExtraBackColour) + '|'
        + number(ring.ExtraTextColour) + '|' + ring.ExtraBitmap + "\r\n";
    text += "D " + ring.ExtraFont.Format() + "\r\n";
    for (const ActionRule& rule : list.rules) {
        text += std::string(rule.pattern()) + '|' + std::string(rule.command()) + '|'
            + number(static_cast<std::int32_t>(rule.Service)) + '|' + number(static_cast<std::int32_t>(rule.AddService))
            + "\r\n";
    }
    return text;
}

} // namespace actions

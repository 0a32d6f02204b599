/*
 * Builds a one-line JSON object from the fields of a call data block. callJson lists each field
 * with its JSON name in a fixed order and passes both the name and the value to appendString.
 * appendString converts the Windows-1252 text to UTF-8 and escapes what JSON requires.
 */
#include "calljson.h"

#include "base/windows1252.h"

#include <cstdio>
#include <string_view>

namespace {

void appendString(std::string& line, std::string_view windows1252)
{
    line += '"';
    for (const char c : base::utf8FromWindows1252(windows1252)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            line += "\\\"";
            break;
        case '\\':
            line += "\\\\";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        case '\t':
            line += "\\t";
            break;
        default:
            // The bytes of multi-byte UTF-8 characters pass as they are; only the control
            // characters, which JSON does not allow inside a string, are written as escapes.
            if (byte < 0x20 || byte == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                line += escaped;
            } else {
                line += c;
            }
        }
    }
    line += '"';
}

} // namespace

std::string callJson(const notify::CallDataBlock::Fields& fields)
{
    // The pairs refer to the fields, so the values are not copied; the array's order is the order
    // of the JSON members.
    const std::pair<std::string_view, const std::string&> members[] = {
        { "callerNumber", fields.callerNumber },
        { "calledNumber", fields.calledNumber },
        { "callerName", fields.callerName },
        { "service", fields.service },
        { "reject", fields.reject },
        { "previousCall", fields.previousCall },
        { "callCount", fields.callCount },
        { "notes", fields.notes },
    };
    std::string line = "{";
    for (const auto& [name, value] : members) {
        // Before the first member the line holds just the brace, so a comma goes before every
        // member but the first.
        if (line.size() > 1)
            line += ',';
        appendString(line, name);
        line += ':';
        appendString(line, value);
    }
    line += '}';
    return line;
}

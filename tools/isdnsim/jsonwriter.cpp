/*
 * Builds JSON text in one string by appending tokens, with one flag, m_needComma, recording
 * whether the last thing written was a complete value. Each value-writing call first asks
 * separate() for a comma and sets the flag when it is done. key() clears the flag after its colon,
 * so the value that follows gets no comma. Example: beginObject, field("a", 1), field("b", 2),
 * endObject gives {"a":1,"b":2}.
 */
#include "jsonwriter.h"

#include <cstdio>

namespace isdnsim {

void JsonWriter::separate()
{
    // The flag is set only after a finished value, so the comma lands between siblings; right
    // after an opening bracket or a colon it is false.
    if (m_needComma)
        m_text += ',';
    m_needComma = false;
}

JsonWriter& JsonWriter::beginObject()
{
    separate();
    m_text += '{';
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    // No separate() call here, so a closing bracket never gets a comma in front of it.
    m_text += '}';
    m_needComma = true;
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    separate();
    m_text += '[';
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    m_text += ']';
    m_needComma = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    string(name);
    m_text += ':';
    m_needComma = false;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view value)
{
    separate();
    m_text += '"';
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            m_text += "\\\"";
            break;
        case '\\':
            m_text += "\\\\";
            break;
        case '\n':
            m_text += "\\n";
            break;
        case '\r':
            m_text += "\\r";
            break;
        case '\t':
            m_text += "\\t";
            break;
        default:
            // Control characters and bytes outside ASCII (a display text may be Latin-1)
            // are escaped so that every line stays valid UTF-8 JSON.
            if (byte < 0x20 || byte >= 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                m_text += escaped;
            } else {
                m_text += c;
            }
        }
    }
    m_text += '"';
    m_needComma = true;
    return *this;
}

JsonWriter& JsonWriter::number(int64_t value)
{
    separate();
    m_text += std::to_string(value);
    m_needComma = true;
    return *this;
}

JsonWriter& JsonWriter::unsignedNumber(uint64_t value)
{
    separate();
    m_text += std::to_string(value);
    m_needComma = true;
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value)
{
    separate();
    m_text += value ? "true" : "false";
    m_needComma = true;
    return *this;
}

std::string hexText(uint32_t value, int width)
{
    char text[16];
    // The width pads with zeros, so hexText(0x41) is "0x0041"; a value longer than the width is
    // written in full.
    std::snprintf(text, sizeof text, "0x%0*X", width, value);
    return text;
}

} // namespace isdnsim

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace isdnsim {

// A small streaming JSON writer for the event log and the status report. It places the commas
// itself and escapes every string, so that numbers and texts from outside (a display text, a
// dialled number) can never break a line of the log.
class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& string(std::string_view value);
    JsonWriter& number(int64_t value);
    JsonWriter& unsignedNumber(uint64_t value);
    JsonWriter& boolean(bool value);

    // key + value in one call.
    JsonWriter& field(std::string_view name, std::string_view value) { return key(name).string(value); }
    JsonWriter& field(std::string_view name, const char* value) { return key(name).string(value); }
    JsonWriter& field(std::string_view name, int64_t value) { return key(name).number(value); }
    JsonWriter& field(std::string_view name, uint64_t value) { return key(name).unsignedNumber(value); }
    JsonWriter& field(std::string_view name, unsigned value) { return key(name).unsignedNumber(value); }
    JsonWriter& field(std::string_view name, int value) { return key(name).number(value); }
    JsonWriter& field(std::string_view name, bool value) { return key(name).boolean(value); }

    const std::string& text() const { return m_text; }

private:
    void separate();

    std::string m_text;
    bool m_needComma = false;
};

std::string hexText(uint32_t value, int width = 4);

} // namespace isdnsim

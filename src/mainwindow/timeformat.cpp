/*
 * Formats a std::tm in one pass over the format, copying plain characters and replacing a small
 * set of '%' conversions with two-digit fields or the full year.
 */
#include "mainwindow/timeformat.h"

namespace mainwindow {

namespace {

void appendTwoDigits(std::string& out, int value)
{
    // Keeps only the last two digits, negatives included: tm_year 124 gives "24", and -5 gives
    // "95".
    value = ((value % 100) + 100) % 100;
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

} // namespace

std::string formatTime(std::string_view format, const std::tm& time)
{
    std::string out;
    out.reserve(format.size() + 8);
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A '%' that ends the format has nothing after it to convert and is copied as it stands.
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const char conversion = format[++i];
        switch (conversion) {
        case 'd':
            appendTwoDigits(out, time.tm_mday);
            break;
        case 'm':
            // tm_mon counts from 0, so January (0) prints as "01".
            appendTwoDigits(out, time.tm_mon + 1);
            break;
        case 'y':
            appendTwoDigits(out, time.tm_year);
            break;
        case 'Y':
            out += std::to_string(time.tm_year + 1900);
            break;
        case 'H':
            appendTwoDigits(out, time.tm_hour);
            break;
        case 'M':
            appendTwoDigits(out, time.tm_min);
            break;
        case 'S':
            appendTwoDigits(out, time.tm_sec);
            break;
        case '%':
            out += '%';
            break;
        // An unknown conversion keeps both characters, so "%q" stays "%q".
        default:
            out += '%';
            out += conversion;
            break;
        }
    }
    return out;
}

} // namespace mainwindow

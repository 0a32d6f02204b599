/*
 * Helpers that dialogs use to fetch resource strings, report input errors in a message box and
 * check edit-field text before it is stored. showInputError builds both caption and body through
 * resourceText, and storableTexts reports through showInputError, so a rejected input gets one
 * message and a false result.
 */
#include "dialogs/dialogtexts.h"

#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <charconv>

namespace dialogs {

namespace {

constexpr int InputErrorCaptionId = 103;

} // namespace

std::string resourceText(int id)
{
    return platform::services().strings->text(id);
}

void showInputError(int id)
{
    platform::services().messageBox->show(resourceText(id), resourceText(InputErrorCaptionId),
        platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

bool storableTexts(std::initializer_list<std::string> texts)
{
    for (const std::string& text : texts) {
        if (text.find('|') != std::string::npos) {
            showInputError(SeparatorTextId);
            return false;
        }
    }
    return true;
}

std::optional<long> numberInRange(const std::string& text, long low, long high)
{
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Parsing must consume the whole text, so "12a" stops at 'a' and gives none. An empty field
    // also gives none, as does a value that overflows long.
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace dialogs

#pragma once

#include <initializer_list>
#include <optional>
#include <string>

namespace dialogs {

// A text of the resource library in use.
std::string resourceText(int id);

// Tells the user why the values were not taken: the text `id` under the caption "Input error".
void showInputError(int id);

// The settings file keeps several texts on one line, separated by '|': a text holding one
// would come back cut in two. Whether none of `texts` holds one; when one does, the user is told
// (text `SeparatorTextId`).
inline constexpr int SeparatorTextId = 2244;
bool storableTexts(std::initializer_list<std::string> texts);

// The value of a field that must hold a number from `low` to `high`, written as decimal digits
// (a leading minus where `low` is negative); none for anything else.
std::optional<long> numberInRange(const std::string& text, long low, long high);

} // namespace dialogs

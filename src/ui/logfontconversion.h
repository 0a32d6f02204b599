#pragma once

#include "callerdata/logfont.h"

#include <QFont>

namespace ui {

// A font the user chose, as the settings keep it (a Windows LOGFONT), on top of `base`: the
// face name when there is one, the height in pixels (a negative height is the character
// height, a positive one the cell height, that is character height plus internal leading; 0
// keeps the base's size), at most `maxPixelHeight`; the weight (0 is normal), italic,
// underline and strike-out. Width, escapement and orientation have no counterpart here.
QFont fontOfLogFont(const callerdata::LogFont& font, const QFont& base, int maxPixelHeight);

} // namespace ui

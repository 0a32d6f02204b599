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

// The other way: a font the user picked as the settings keep it, its character height in
// pixels as a negative height (at most LogFont::MaxHeight), its weight, italic, underline,
// strike-out and face name (cut to the field).
callerdata::LogFont logFontOfFont(const QFont& font);

} // namespace ui

#include "ui/windows1252.h"

#include "base/windows1252.h"

namespace ui {

QString fromWindows1252(std::string_view text)
{
    const std::string utf8 = base::utf8FromWindows1252(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toWindows1252(const QString& text)
{
    // Qt writes a lone surrogate as a replacement character, so its UTF-8 is always well-formed.
    const QByteArray utf8 = text.toUtf8();
    return base::windows1252FromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))
        .value_or(std::string());
}

} // namespace ui

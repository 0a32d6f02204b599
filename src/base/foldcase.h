#pragma once

namespace base {

// Lower case of a Windows-1252 byte: ASCII letters, the accented letters 0xC0-0xDE (without
// the multiplication sign 0xD7), and the four letters whose pairs lie in 0x8A-0x9F. Texts that
// are equal after folding every byte are equal without regard to case.
constexpr unsigned char foldCase(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: // S with caron
    case 0x8C: // OE ligature
    case 0x8E: // Z with caron
        return static_cast<unsigned char>(c + 0x10);
    case 0x9F: // Y with diaeresis
        return 0xFF;
    default:
        return c;
    }
}

} // namespace base

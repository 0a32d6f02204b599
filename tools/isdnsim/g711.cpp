/*
 * Converts single samples between 16-bit linear PCM and G.711 codes, and reverses the bit order of
 * a byte; every function is stateless and handles one sample or byte per call.
 */
#include "g711.h"

namespace isdnsim {

uint8_t linearToALaw(int16_t sample)
{
    // G.711 works on 13-bit magnitudes; the sign goes to bit 7 and the even bits are inverted.
    int value = sample >> 3;
    uint8_t sign = 0x80;
    if (value < 0) {
        sign = 0x00;
        // One's complement: -1 becomes magnitude 0, so negative values mirror positive ones
        // exactly.
        value = -value - 1;
    }
    uint8_t code = 0;
    if (value < 32) {
        code = static_cast<uint8_t>(value >> 1);
    } else {
        int segment = 1;
        for (int limit = 64; value >= limit && segment < 7; limit <<= 1)
            ++segment;
        if (value > 4095)
            value = 4095;
        // Example: sample 800 gives value 100 and segment 2. Its mantissa is (100 >> 2) & 0x0F =
        // 9, so the code is 0x29, 0xA9 with the sign, and 0xFC after the XOR.
        code = static_cast<uint8_t>((segment << 4) | ((value >> segment) & 0x0F));
    }
    return static_cast<uint8_t>((code | sign) ^ 0x55);
}

int16_t aLawToLinear(uint8_t code)
{
    code ^= 0x55;
    const int segment = (code >> 4) & 0x07;
    int value = (code & 0x0F) << 4;
    // Adds half a step to land mid-interval, and 0x108 also restores the leading 1 of segments 1
    // to 7. Decoding 0xFC: the mantissa 9 << 4 = 144, plus 264 makes 408, and one shift gives 816.
    value += segment == 0 ? 8 : 0x108;
    if (segment > 1)
        value <<= segment - 1;
    return static_cast<int16_t>((code & 0x80) ? value : -value);
}

int16_t muLawToLinear(uint8_t code)
{
    code = static_cast<uint8_t>(~code);
    const int segment = (code >> 4) & 0x07;
    // The bias 0x84 is added before the shift and removed after it; code 0xFF inverts to 0 and
    // decodes to 0.
    int value = (((code & 0x0F) << 3) + 0x84) << segment;
    value -= 0x84;
    return static_cast<int16_t>((code & 0x80) ? -value : value);
}

uint8_t lineBitOrder(uint8_t code)
{
    code = static_cast<uint8_t>((code & 0xF0) >> 4 | (code & 0x0F) << 4);
    code = static_cast<uint8_t>((code & 0xCC) >> 2 | (code & 0x33) << 2);
    // Swapping nibbles, then pairs, then single bits reverses all eight bits, so 0xD5 becomes 0xAB
    // and a second call restores the byte.
    return static_cast<uint8_t>((code & 0xAA) >> 1 | (code & 0x55) << 1);
}

} // namespace isdnsim

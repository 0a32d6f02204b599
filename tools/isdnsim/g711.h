#pragma once

#include <cstdint>

namespace isdnsim {

// ITU-T G.711 companding, as the B channel of a European ISDN line carries speech (A-law).
uint8_t linearToALaw(int16_t sample);
int16_t aLawToLinear(uint8_t code);
int16_t muLawToLinear(uint8_t code);

// An A-law byte in the order the B channel carries it through CAPI: bits reversed, bit 0 of
// the code first (silence 0x54 travels as 0x2A). Files keep the usual order; the same call
// turns a line byte back.
uint8_t lineBitOrder(uint8_t code);

} // namespace isdnsim

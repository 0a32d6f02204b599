#pragma once

#include <cstdint>

namespace isdnsim {

// ITU-T G.711 companding, as the B channel of a European ISDN line carries speech (A-law).
uint8_t linearToALaw(int16_t sample);
int16_t aLawToLinear(uint8_t code);
int16_t muLawToLinear(uint8_t code);

} // namespace isdnsim

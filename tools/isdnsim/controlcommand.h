#pragma once

#include "exchangetypes.h"

#include <string>
#include <vector>

namespace isdnsim {

class Simulator;

// The control verbs of `isdnsim`, run against a simulator. The same text parsing serves the
// control socket of `isdnsim serve`, so a verb behaves alike whichever way it arrives.
//
//   call --from NUMBER --to NUMBER [--cip N] [--type national|international|unknown]
//        [--controller N] [--ring-seconds N] [--restricted]        prints the call id
//   datacall --from NUMBER --to MSN [--controller N] [--ring-seconds N]   CIP 2; prints the id
//   hangup ID
//   info ID --units N | --cause 0xNN | --display TEXT | --datetime TEXT
//   dtmf ID DIGITS
//   play ID FILE          A-law bytes or a WAVE file into the B channel
//   record ID FILE        what the application sends, as A-law (WAVE for ".wav")
//   send ID HEX|@FILE     bytes into the B channel
//   number NUMBER answer|busy|unknown|noanswer [--ring-seconds N]
//   channels N [--controller N]
//   status                JSON: applications, listens, calls and their states
//   reset                 ends every call, forgets number rules and channel limits
//
// File names are used as given; the command-line client makes them absolute first.
class ControlCommand {
public:
    static Outcome run(Simulator& simulator, const std::vector<std::string>& arguments, std::string& output);

    // True for the verbs above.
    static bool isVerb(const std::string& word);
};

} // namespace isdnsim

#pragma once

namespace platform {

class Clock;
class MessageBox;
class StringTable;
class TickSource;

// The platform services the whole program reaches: one set for the process, holding the
// real Linux implementations until the program (or a test) installs others. Logic asks
// here instead of calling the system, so that tests can put their doubles in.
struct Services {
    MessageBox* messageBox;
    Clock* clock;
    TickSource* ticks;
    StringTable* strings;
};

Services& services();

} // namespace platform

#include "platform/services.h"

#include "platform/clock.h"
#include "platform/consolemessagebox.h"
#include "platform/stringtable.h"
#include "platform/ticksource.h"

namespace platform {

namespace {

    // Until the resource library is loaded there are no texts to show.
    class NoStringTable final : public StringTable {
    public:
        std::string text(int) const override { return {}; }
    };

} // namespace

Services& services()
{
    static ConsoleMessageBox messageBox;
    static SystemClock clock;
    static SystemTickSource ticks;
    static NoStringTable strings;
    static Services instance { &messageBox, &clock, &ticks, &strings };
    return instance;
}

} // namespace platform

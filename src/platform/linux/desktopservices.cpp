#include "platform/desktopservices.h"

#include "platform/linux/x11connection.h"
#include "platform/linux/x11desktopproperties.h"
#include "platform/linux/x11keyboardled.h"
#include "platform/linux/x11keystate.h"
#include "platform/linux/x11windowactivation.h"
#include "platform/linux/x11windowcommandsender.h"

namespace platform {

// Builds the Linux desktop services once, on the first call, as function-local statics that all
// share one X connection; later calls return the same set, and the services end in reverse order
// at program exit.
DesktopServices& desktopServices()
{
    static std::shared_ptr<X11Connection> connection = X11Connection::open();
    static X11DesktopProperties properties(connection);
    static X11WindowActivation activation(connection);
    static X11KeyState keys(connection);
    static X11KeyboardLed led(connection);
    static X11WindowCommandSender commands(connection);
    static DesktopServices instance { &properties, &activation, &keys, &led, &commands };
    return instance;
}

} // namespace platform

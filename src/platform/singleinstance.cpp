#include "platform/singleinstance.h"

#include "platform/desktopproperties.h"
#include "platform/windowactivation.h"

namespace platform {

SingleInstance::SingleInstance(DesktopProperties& properties, WindowActivation& activation)
    : m_properties(properties)
    , m_activation(activation)
{
}

std::optional<WindowId> SingleInstance::runningWindow() const
{
    auto window = m_properties.value(property::MainWindow);
    if (!window || *window == 0 || !m_activation.exists(*window))
        return std::nullopt;
    return *window;
}

bool SingleInstance::handOverToRunning() const
{
    auto window = runningWindow();
    if (!window)
        return false;
    // Even when the desktop turns the request down, the other copy runs, and a second one
    // must not start beside it.
    m_activation.activate(*window);
    return true;
}

bool SingleInstance::announce(WindowId window)
{
    return m_properties.set(property::MainWindow, window, DesktopProperties::Type::Window);
}

void SingleInstance::withdraw(WindowId window)
{
    if (m_properties.value(property::MainWindow) == window)
        m_properties.remove(property::MainWindow);
}

} // namespace platform

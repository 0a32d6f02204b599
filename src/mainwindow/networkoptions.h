#pragma once

namespace callerdata {
class Settings;
}

namespace platform {
class DatagramNetwork;
}

namespace mainwindow {

class MainWindow;

// The network settings (command 286): dialog 1200 over the settings, and the network started
// anew with what was confirmed.
class NetworkOptions {
public:
    NetworkOptions(
        MainWindow& window, callerdata::Settings& settings, const platform::DatagramNetwork& network)
        : m_window(window)
        , m_settings(settings)
        , m_network(network)
    {
    }

    void edit();

private:
    MainWindow& m_window;
    callerdata::Settings& m_settings;
    const platform::DatagramNetwork& m_network;
};

} // namespace mainwindow

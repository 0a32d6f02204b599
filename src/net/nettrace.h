#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {
class Clock;
}

namespace net {

// The network's diagnostic trace, ISDNNet.txt in the program's data directory, written only
// when the program was started with the debug switch. Every line is the local date and time,
// ": " and the message, with CR LF line ends; the first line of a run says that a run starts.
class NetTrace {
public:
    static constexpr std::string_view FileName = "ISDNNet.txt";
    static constexpr int StartTextId = 4518;

    enum class Mode { Off, On };

    NetTrace(std::filesystem::path directory, Mode mode, const platform::Clock& clock);

    bool on() const { return m_mode == Mode::On; }
    void write(std::string_view message);

private:
    std::string dateTime() const;
    void append(const std::string& text) const;

    std::filesystem::path m_file;
    Mode m_mode;
    const platform::Clock& m_clock;
    bool m_started = false;
};

} // namespace net

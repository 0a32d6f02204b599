#pragma once

#include <string>

namespace dialout {

// Dials a number for the user (command 1159) over the route the settings choose, and does its
// periodic work on every tick of the main window's timer.
class DialOut {
public:
    virtual ~DialOut() = default;

    // False while the program cannot dial: the dial command then stays greyed.
    virtual bool available() const = 0;
    virtual void dial(const std::string& number) = 0;
    virtual void tick() = 0;
    // Drops the route at shutdown.
    virtual void release() = 0;
};

// The program that cannot dial.
class NoDialOut final : public DialOut {
public:
    bool available() const override { return false; }
    void dial(const std::string&) override { }
    void tick() override { }
    void release() override { }
};

} // namespace dialout

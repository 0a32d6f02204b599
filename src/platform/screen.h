#pragma once

namespace platform {

// The size of the desktop in pixels. Window positions read from the settings file are kept on
// it, so that a window saved on a larger screen does not come back out of reach.
class Screen {
public:
    virtual ~Screen() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// A screen of a size given once: the stand-in for a process that has no window system to ask
// (tools, tests, and the program before its window system is up), 1024 by 768 unless told otherwise.
class FixedScreen final : public Screen {
public:
    static constexpr int DefaultWidth = 1024;
    static constexpr int DefaultHeight = 768;

    FixedScreen() = default;
    FixedScreen(int width, int height)
        : m_width(width)
        , m_height(height)
    {
    }
    int width() const override { return m_width; }
    int height() const override { return m_height; }

private:
    int m_width = DefaultWidth;
    int m_height = DefaultHeight;
};

} // namespace platform

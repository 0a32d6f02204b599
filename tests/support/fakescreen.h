#pragma once

#include "platform/screen.h"

namespace testsupport {

// A screen of the size the test sets.
class FakeScreen final : public platform::Screen {
public:
    FakeScreen(int width = 1024, int height = 768)
        : m_width(width)
        , m_height(height)
    {
    }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void set(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

private:
    int m_width;
    int m_height;
};

} // namespace testsupport

#pragma once

#include "platform/stringtable.h"

#include <map>

namespace testsupport {

// Texts by id as the test sets them; an unknown id gives "#<id>" so that a test can see
// which text was asked for.
class FakeStringTable final : public platform::StringTable {
public:
    std::string text(int id) const override
    {
        auto it = m_texts.find(id);
        return it != m_texts.end() ? it->second : "#" + std::to_string(id);
    }
    void set(int id, std::string text) { m_texts[id] = std::move(text); }

private:
    std::map<int, std::string> m_texts;
};

} // namespace testsupport

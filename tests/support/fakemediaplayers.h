#pragma once

#include "platform/mediaplayers.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace testsupport {

// Media players by name with their volumes. Volumes are collected at once, or, with `hold`,
// when the test calls answer(); players whose volume cannot be read answer 0.
class FakeMediaPlayers final : public platform::MediaPlayers {
public:
    void add(const std::string& player, double volume) { m_volumes[player] = volume; }
    double volumeOf(const std::string& player) const { return m_volumes.at(player); }
    int sets() const { return m_sets; }

    void collectVolumes(std::size_t limit, VolumesHandler done) override
    {
        m_waiting = std::move(done);
        m_limit = limit;
        if (!hold)
            answer();
    }
    void setVolume(const std::string& player, double volume) override
    {
        ++m_sets;
        m_volumes[player] = volume;
    }
    // Answers the collection that waits.
    void answer()
    {
        std::vector<Volume> volumes;
        for (const auto& [player, volume] : m_volumes) {
            if (volumes.size() < m_limit)
                volumes.push_back({ player, volume });
        }
        if (auto done = std::exchange(m_waiting, {}))
            done(std::move(volumes));
    }

    bool hold = false;

private:
    std::map<std::string, double> m_volumes;
    VolumesHandler m_waiting;
    std::size_t m_limit = 0;
    int m_sets = 0;
};

} // namespace testsupport

/*
 * Collects the volume of each MPRIS player without blocking. collectVolumes first drops any
 * earlier round, then asks the bus daemon for its names. Every answer comes through
 * Callbacks::reply, which uses the Call's index to tell the names answer (takeNames) from a
 * player's volume answer (takeVolume). takeNames sends one Properties.Get per kept player.
 * m_waiting counts the calls still unanswered, and finishWhenAnswered hands the list to the
 * handler once that count reaches zero. setVolume is separate and does not wait for its answer.
 */
#include "platform/linux/sdbusmediaplayers.h"

#include "platform/linux/sdbusconnection.h"

#include <algorithm>
#include <string_view>
#include <systemd/sd-bus.h>

namespace platform {

namespace {

constexpr const char* BusName = "org.freedesktop.DBus";
constexpr const char* BusPath = "/org/freedesktop/DBus";
constexpr const char* PropertiesInterface = "org.freedesktop.DBus.Properties";

} // namespace

struct SdBusMediaPlayers::Callbacks {
    // userdata is the Call that call() allocated. It is held by a unique_ptr in m_calls, so its
    // address stays the same until dropCalls. A failed ListNames still goes to takeNames, as null,
    // so the round ends with an empty list.
    static int reply(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        const Call& answered = *static_cast<Call*>(userdata);
        SdBusMediaPlayers& self = *answered.owner;
        const bool error = sd_bus_message_is_method_error(message, nullptr);
        if (answered.index == NamesCall)
            self.takeNames(error ? nullptr : message);
        else if (!error)
            self.takeVolume(answered.index, message);
        // The decrement comes after takeNames, which has already counted its Get calls. With 3
        // players, m_waiting goes 1 → 4 → 3, so the round cannot finish between the names answer
        // and the volume calls.
        --self.m_waiting;
        self.finishWhenAnswered();
        return 0;
    }
};

SdBusMediaPlayers::SdBusMediaPlayers(SdBusConnection* bus)
    : m_bus(bus)
{
}

SdBusMediaPlayers::~SdBusMediaPlayers()
{
    dropCalls();
}

void SdBusMediaPlayers::dropCalls()
{
    // Releasing a pending call's slot cancels the call, so no answer arrives for a Call that is
    // about to be freed.
    for (const std::unique_ptr<Call>& pending : m_calls)
        sd_bus_slot_unref(pending->slot);
    m_calls.clear();
    m_waiting = 0;
    m_volumes.clear();
    // An unfinished earlier round is abandoned and its handler is never called.
    m_done = {};
}

bool SdBusMediaPlayers::call(std::size_t index, const char* destination, const char* path, const char* interface,
    const char* member, const char* types, const char* first, const char* second)
{
    auto pending = std::make_unique<Call>(Call { this, index });
    // ListNames takes no arguments; only the "ss" form passes the two strings.
    const int result = types[0] == '\0'
        ? sd_bus_call_method_async(
              m_bus->bus(), &pending->slot, destination, path, interface, member, Callbacks::reply, pending.get(), "")
        : sd_bus_call_method_async(m_bus->bus(), &pending->slot, destination, path, interface, member,
              Callbacks::reply, pending.get(), types, first, second);
    // On failure `pending` is freed here and nothing is counted as waiting.
    if (result < 0)
        return false;
    m_calls.push_back(std::move(pending));
    ++m_waiting;
    m_bus->flushSoon();
    return true;
}

void SdBusMediaPlayers::collectVolumes(std::size_t limit, VolumesHandler done)
{
    dropCalls();
    m_done = std::move(done);
    m_limit = limit;
    // With no bus, a closed bus or an unsent ListNames, m_waiting is 0, so the handler runs at
    // once with an empty list.
    if (m_bus == nullptr || !m_bus->open() || !call(NamesCall, BusName, BusPath, BusName, "ListNames", "", nullptr, nullptr))
        finishWhenAnswered();
}

void SdBusMediaPlayers::takeNames(sd_bus_message* message)
{
    std::vector<std::string> players;
    if (message != nullptr && sd_bus_message_enter_container(message, 'a', "s") > 0) {
        const char* name = nullptr;
        while (sd_bus_message_read(message, "s", &name) > 0) {
            // Only well-known names with the MPRIS prefix are kept; unique names such as ":1.5"
            // fall out here.
            if (std::string_view(name).starts_with(NamePrefix))
                players.emplace_back(name);
        }
    }
    // Sorting before the cut makes `limit` keep the alphabetically first players, the same ones on
    // every round.
    std::sort(players.begin(), players.end());
    if (players.size() > m_limit)
        players.resize(m_limit);
    for (std::string& player : players) {
        // Each entry's index in m_volumes is what its Get call carries. A Get that cannot be sent
        // leaves that entry at 0 and is not waited for.
        m_volumes.push_back({ std::move(player), 0 });
        call(m_volumes.size() - 1, m_volumes.back().player.c_str(), ObjectPath, PropertiesInterface, "Get", "ss",
            PlayerInterface, "Volume");
    }
}

void SdBusMediaPlayers::takeVolume(std::size_t index, sd_bus_message* message)
{
    double volume = 0;
    // The answer is a variant that must hold a double; any other type leaves 0. A value of 1.5 is
    // clamped to 1.0.
    if (index < m_volumes.size() && sd_bus_message_enter_container(message, 'v', "d") > 0
        && sd_bus_message_read(message, "d", &volume) > 0)
        m_volumes[index].volume = std::clamp(volume, 0.0, 1.0);
}

void SdBusMediaPlayers::finishWhenAnswered()
{
    if (m_waiting != 0 || !m_done)
        return;
    // Both are moved out before the call, so the handler may start a new collectVolumes from
    // inside `done`.
    VolumesHandler done = std::move(m_done);
    std::vector<Volume> volumes = std::move(m_volumes);
    // The calls' slots are released after their callback has returned: sd-bus still holds the
    // one that is running.
    m_done = {};
    m_volumes.clear();
    done(std::move(volumes));
}

void SdBusMediaPlayers::setVolume(const std::string& player, double volume)
{
    if (m_bus == nullptr || !m_bus->open())
        return;
    // The null slot and null callback make the call floating, so its answer is ignored; the value
    // is wrapped as variant "d".
    if (sd_bus_call_method_async(m_bus->bus(), nullptr, player.c_str(), ObjectPath, PropertiesInterface, "Set",
            nullptr, nullptr, "ssv", PlayerInterface, "Volume", "d", volume)
        >= 0)
        m_bus->flushSoon();
}

} // namespace platform

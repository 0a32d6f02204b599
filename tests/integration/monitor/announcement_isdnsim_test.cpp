// Announcements and recordings on the B channel, end to end: the monitor on the real libcapi20
// against the simulated exchange, which plays and records the caller's side of the line.

#include "callerdata/riffreader.h"
#include "callerdata/soundtables.h"
#include "isdnsim/g711.h"
#include "isdnsim/wavefile.h"
#include "monitor/callmonitor.h"
#include "monitor/waverecorder.h"
#include "monitorendtoend.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

using namespace monitore2e;

namespace {

// The simulator environment is added by callcore_isdnsim_test.cpp: one per process.

using Bytes = std::vector<std::uint8_t>;

Bytes contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A PCM WAVE file of a tone that sweeps from 200 to 1200 Hz and back.
void writeTone(const std::filesystem::path& path, std::uint32_t rate, std::uint16_t channels, std::uint16_t bits,
    double seconds)
{
    const auto frames = static_cast<std::uint32_t>(rate * seconds);
    const std::uint32_t dataSize = frames * channels * bits / 8;
    std::ofstream out(path, std::ios::binary);
    const auto le = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(static_cast<char>(value >> (8 * i)));
    };
    out.write("RIFF", 4);
    le(36 + dataSize, 4);
    out.write("WAVEfmt ", 8);
    le(16, 4);
    le(1, 2);
    le(channels, 2);
    le(rate, 4);
    le(rate * channels * bits / 8, 4);
    le(channels * bits / 8u, 2);
    le(bits, 2);
    out.write("data", 4);
    le(dataSize, 4);
    double phase = 0;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        phase += 2 * M_PI * (700 + 500 * std::sin(t)) / rate;
        const double value = 0.8 * std::sin(phase);
        for (int c = 0; c < channels; ++c) {
            if (bits == 16)
                le(static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767)), 2);
            else
                le(static_cast<std::uint8_t>(128 + value * 127), 1);
        }
    }
}

// The line bytes the program's reader makes of a file: what the caller must hear.
Bytes converted(const std::filesystem::path& path)
{
    callerdata::RiffReader reader;
    EXPECT_TRUE(reader.OpenWave(path));
    Bytes all(reader.outputSamples());
    EXPECT_EQ(reader.ReadConverted(all), all.size());
    return all;
}

class AnnouncementEndToEnd : public MonitorEndToEnd {
protected:
    // A directory caller marked for rejection, with the announcement as the reject message.
    void rejectWithAnnouncement(const std::filesystem::path& file)
    {
        callerdata::CallerEntry nuisance {};
        base::setFixedText(nuisance.Number, "0900111222");
        base::setFixedText(nuisance.Name, "Werbung");
        nuisance.Reject = 1;
        settings->directory().AddOrReplace(nuisance);
        settings->RejectByBusyTone = 0;
        base::setFixedText(settings->RejectMessageFile, file.string());
    }

    monitor::CallMonitor& callMonitor()
    {
        return dynamic_cast<monitor::CallMonitor&>(window->control().monitor()->link());
    }

    // Places the call, recorded at the caller's side; the reject command answers it with the
    // announcement.
    isdnsim::CallId rejectedCall(const std::filesystem::path& recording)
    {
        commands.clear();
        const auto id = placeCall("900111222");
        EXPECT_TRUE(sim->record(id, recording.string()).ok());
        EXPECT_TRUE(pumpUntil([&] { return posted(command::Reject, command::AutomaticReject); }));
        return id;
    }

    bool ended(isdnsim::CallId id)
    {
        const auto call = sim->call(id);
        return !call || call->state == isdnsim::CallState::Ended;
    }
};

// What the caller hears is the file, converted to the line's format byte for byte: the
// exchange's recording, turned back to the line's bit order, is the reader's output, whatever
// the file's rate, width and channels.
TEST_F(AnnouncementEndToEnd, CallerHearsTheWholeAnnouncementThenTheCallEnds)
{
    struct Case {
        std::uint32_t rate;
        std::uint16_t channels;
        std::uint16_t bits;
    };
    const auto file = dir / "ansage.wav";
    const auto heard = dir / "heard.wav";
    for (const Case c : { Case { 8000, 1, 8 }, Case { 44100, 2, 16 }, Case { 6000, 1, 16 } }) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz");
        writeTone(file, c.rate, c.channels, c.bits, 1.5);
        rejectWithAnnouncement(file);
        start();
        const auto id = rejectedCall(heard);
        ASSERT_TRUE(pumpUntil([&] { return ended(id); }, 10s));
        pumpFor(50ms);

        std::string error;
        auto samples = isdnsim::WaveFile::lineSamples(contents(heard), error);
        ASSERT_TRUE(samples) << error;
        std::transform(samples->begin(), samples->end(), samples->begin(), isdnsim::lineBitOrder);
        const Bytes expected = converted(file);
        EXPECT_EQ(expected.size(), 12000u);
        EXPECT_EQ(*samples, expected);
        EXPECT_EQ(sim->call(id)->bytesFromApplication, expected.size());
        EXPECT_TRUE(messageBox.shown().empty());
        window.reset();
        core.reset();
        commands.clear();
    }
}

// At the line's pace the announcement leaves at 8000 bytes a second: the program keeps the
// window of blocks full all the way. (Its memory while playing a long file is measured on the
// program itself by measure-announcement: here the exchange shares the process.)
TEST_F(AnnouncementEndToEnd, AnnouncementKeepsThePaceOfTheLine)
{
    const auto file = dir / "drei-sekunden.wav";
    writeTone(file, 8000, 1, 8, 3);
    rejectWithAnnouncement(file);
    sim->setLineRate(8000);
    start();
    const auto paced = rejectedCall(dir / "heard.alw");
    // The main window dispatches without returning while the announcement plays, so the
    // exchange is watched from beside it: the line starts carrying with the first block and
    // the call ends once the last one is confirmed as carried.
    std::atomic<bool> done = false;
    std::chrono::steady_clock::time_point first;
    std::chrono::steady_clock::time_point end;
    std::thread watcher([&] {
        for (bool started = false; !done; std::this_thread::sleep_for(1ms)) {
            const auto call = sim->call(paced);
            const auto now = std::chrono::steady_clock::now();
            if (!started && call && call->bytesFromApplication > 0) {
                started = true;
                first = now;
            }
            if (started && (!call || call->state == isdnsim::CallState::Ended)) {
                end = now;
                return;
            }
        }
    });
    const bool finished = pumpUntil([&] { return ended(paced); }, 10s);
    // An ended call stops the watcher by itself; it is told only when the call did not end.
    done = !finished;
    watcher.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(sim->call(paced)->bytesFromApplication, 24000u);
    const double seconds = std::chrono::duration<double>(end - first).count();
    const double rate = 24000 / seconds;
    RecordProperty("bytesPerSecond", std::to_string(rate));
    EXPECT_NEAR(rate, 8000, 160) << "24000 bytes in " << seconds << " s";
}

// A call while the recorder is armed is taken and recorded: what the caller plays is written
// as an 8 kHz WAVE file holding the played samples.
TEST_F(AnnouncementEndToEnd, ArmedRecorderWritesWhatTheCallerPlays)
{
    const auto greeting = dir / "greeting.wav";
    writeTone(greeting, 8000, 1, 16, 2);
    const auto recording = dir / "aufnahme.wav";
    monitor::WaveRecorder recorder([&] { return recording; });
    settings->RejectHotkey = 0;
    start();
    core->setRecorder(&recorder);
    callMonitor().monitorState().RecordArmed = true;

    // The main window dispatches without returning while a recording call is up, so the
    // caller's side plays and hangs up from beside it, as a real caller would.
    const auto id = placeCall("301234567");
    std::atomic<bool> played = false;
    std::thread caller([&] {
        const auto until = std::chrono::steady_clock::now() + 10s;
        const auto waitFor = [&](const std::function<bool()>& done) {
            while (!done() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(2ms);
        };
        waitFor([&] { return leg(id).b3 == "active"; });
        played = sim->play(id, greeting.string()).ok();
        waitFor([&] { return sim->call(id)->bytesQueued == 0; });
        std::this_thread::sleep_for(100ms);
        sim->hangup(id);
    });
    const bool closed = pumpUntil([&] { return recorder.isOpen() == false && ended(id); }, 15s);
    caller.join();
    ASSERT_TRUE(played);
    ASSERT_TRUE(closed);

    // The played file as the exchange sent it, converted as the recorder converts.
    std::string error;
    auto alaw = isdnsim::WaveFile::lineSamples(contents(greeting), error);
    ASSERT_TRUE(alaw) << error;
    Bytes expected;
    for (const std::uint8_t code : *alaw)
        expected.push_back(callerdata::SoundTables::FromLine(isdnsim::lineBitOrder(code)));

    const Bytes file = contents(recording);
    ASSERT_EQ(file.size(), 44 + expected.size());
    const auto header = callerdata::WaveWriter::Header(static_cast<std::uint32_t>(expected.size()));
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 44), Bytes(header.begin(), header.end()));
    EXPECT_EQ(Bytes(file.begin() + 44, file.end()), expected);
}

} // namespace

/*
 * Tests AlsaSoundPlayer, which plays a WAVE file through an ALSA device and reports playback
 * failures to a handler by way of an event loop. The first test points the default device at a
 * file through its own .asoundrc and compares the captured bytes with the samples. The second
 * checks refusals that come at once and a device failure delivered when the loop fires its watched
 * descriptor.
 */
#include "platform/linux/alsasoundplayer.h"
#include "support/manualeventloop.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <thread>

namespace {

using Bytes = std::vector<char>;

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// A mono 16-bit WAVE file at 8000 Hz with a list chunk before its samples.
Bytes writeWave(const std::filesystem::path& path, std::size_t samples)
{
    // Sample values vary with the index, so a dropped or reordered frame changes the captured
    // bytes.
    Bytes data;
    for (std::size_t i = 0; i < samples; ++i) {
        const auto value = static_cast<std::uint16_t>(i * 2654435761u >> 16);
        data.push_back(static_cast<char>(value & 0xFF));
        data.push_back(static_cast<char>(value >> 8));
    }
    auto le32 = [](std::uint32_t v) {
        return std::string { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
    };
    std::ofstream out(path, std::ios::binary);
    // The RIFF size counts "WAVE" (4), the fmt chunk with its header (24), the list chunk (14) and
    // the data header (8) plus the samples; for 12000 samples that is 50 + 24000 = 24050.
    out << "RIFF" << le32(static_cast<std::uint32_t>(4 + 24 + 14 + 8 + data.size())) << "WAVE";
    out << "fmt " << le32(16) << std::string { 1, 0, 1, 0 } << le32(8000) << le32(16000) << std::string { 2, 0, 16, 0 };
    out << "LIST" << le32(6) << "INFOab";
    out << "data" << le32(static_cast<std::uint32_t>(data.size()));
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return data;
}

TEST(AlsaSoundPlayerTest, PlaysTheSamplesOfTheFileThroughTheDefaultDevice)
{
    testsupport::TempDir home;
    const auto captured = home / "captured.raw";
    // ALSA reads this file from HOME; the default device writes raw frames to captured and hands
    // them to the null slave.
    std::ofstream(home / ".asoundrc") << "pcm.!default { type file slave.pcm \"null\" file \"" << captured.string()
                                      << "\" format \"raw\" }\n";
    testsupport::ScopedEnv homeVariable("HOME", home.path().string());
    testsupport::ScopedEnv device(platform::AlsaSoundPlayer::DeviceVariable, std::nullopt);
    const Bytes samples = writeWave(home / "ring.wav", 12000);

    testsupport::ManualEventLoop loop;
    platform::AlsaSoundPlayer player(loop);
    ASSERT_TRUE(player.play(home / "ring.wav"));
    // 12000 samples at 8000 Hz last 1.5 s; polling stops once all 24000 bytes have arrived or
    // after 500 rounds of 10 ms.
    for (int i = 0; i < 500 && readFile(captured).size() < samples.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    player.stop();
    EXPECT_EQ(readFile(captured), samples);
}

TEST(AlsaSoundPlayerTest, WhatCannotBePlayedIsSaidAtOnceOrWhenTheDeviceFails)
{
    testsupport::TempDir dir;
    testsupport::ManualEventLoop loop;
    platform::AlsaSoundPlayer player(loop);
    std::vector<std::string> failed;
    player.setFailureHandler([&](const std::string& file) { failed.push_back(file); });

    // These three fail at once and never reach the handler, which at the end holds only ring.wav.
    EXPECT_FALSE(player.play(dir / "missing.wav"));
    std::ofstream(dir / "text.wav") << "not a sound";
    EXPECT_FALSE(player.play(dir / "text.wav"));
    EXPECT_FALSE(player.play(dir.path())); // a directory

    testsupport::ScopedEnv device(platform::AlsaSoundPlayer::DeviceVariable, "no_such_device_here");
    writeWave(dir / "ring.wav", 100);
    ASSERT_TRUE(player.play(dir / "ring.wav"));
    const int fd = loop.watchedDescriptor();
    ASSERT_GE(fd, 0);
    pollfd wake { fd, POLLIN, 0 };
    // The failure arrives on the loop's descriptor; poll waits up to 5 s for it before the loop
    // delivers it.
    ASSERT_EQ(poll(&wake, 1, 5000), 1);
    loop.fire(fd);
    EXPECT_EQ(failed, std::vector<std::string> { (dir / "ring.wav").string() });
}

} // namespace

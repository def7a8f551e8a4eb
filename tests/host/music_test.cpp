#include "host/music.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "host/window_host.h"
#include "platform/audio/audio_fixture.h"
#include "platform/window/window.h"
#include "support/test_support.h"

using namespace std::chrono_literals;
using namespace audio_fixture;

namespace {

// A game window on a thread of its own, with the music procedure installed the way the game does
// it. Underneath, in place of the host's screen procedure, a recorder that notes the notifications
// passed on to it and ends the window without ending the process; on top, a spy that notes on
// which thread the music requests run.
struct Notification {
    platform::WParam code;
    platform::MusicDevice device;
    std::uintmax_t writtenAt;  // the audio output's length when it arrived
};

struct Record {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Notification> notifications;
    std::vector<std::thread::id> musicRequestThreads;
    bool destroyed = false;
    bool musicClosedBeforeDestroy = false;
};
Record record;
platform::WindowProc spyPassesTo = nullptr;

platform::LResult RecorderProc(platform::WindowHandle window, std::uint32_t message,
                               platform::WParam wParam, platform::LParam lParam) {
    if (message == platform::mmMciNotify) {
        std::lock_guard lock(record.lock);
        record.notifications.push_back(
            {wParam, static_cast<platform::MusicDevice>(lParam), audio_fixture::Written()});
        record.changed.notify_all();
        return 0;
    }
    if (message == platform::wmDestroy) {
        // A closed device refuses to play.
        const bool closed = !platform::MciPlay(musicDevice, false, nullptr);
        std::lock_guard lock(record.lock);
        record.destroyed = true;
        record.musicClosedBeforeDestroy = closed;
        record.changed.notify_all();
        platform::PostQuitMessage(0);
        return 0;
    }
    return platform::DefWindowProc(window, message, wParam, lParam);
}

platform::LResult SpyProc(platform::WindowHandle window, std::uint32_t message,
                          platform::WParam wParam, platform::LParam lParam) {
    platform::WindowProc next;
    {
        std::lock_guard lock(record.lock);  // also covers the install of the spy
        if (message >= wmMusicOpen && message <= wmMusicStop) {
            record.musicRequestThreads.push_back(std::this_thread::get_id());
        }
        next = spyPassesTo;
    }
    return platform::CallWindowProc(next, window, message, wParam, lParam);
}

class MusicWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        musicDevice = 0;
        {
            std::lock_guard lock(record.lock);
            record.notifications.clear();
            record.musicRequestThreads.clear();
            record.destroyed = false;
            record.musicClosedBeforeDestroy = false;
        }
        std::promise<bool> created;
        windowThread = std::thread([&created] {
            mainWindow = platform::CreateMainWindow("PROMPT", "music", platform::wsOverlappedWindow,
                                                    RecorderProc);
            created.set_value(mainWindow != nullptr);
            if (!mainWindow) return;
            platform::Message message;
            while (platform::GetMessage(message)) platform::DispatchMessage(message);
        });
        ASSERT_TRUE(created.get_future().get());
        InstallMusicWindowProc();
        std::lock_guard lock(record.lock);
        spyPassesTo = platform::SetWindowProc(mainWindow, SpyProc);
    }

    void TearDown() override {
        if (!windowThread.joinable()) return;
        if (!Destroyed()) platform::PostMessage(mainWindow, platform::wmClose, 0, 0);
        windowThread.join();
    }

    // Waits, at most the given time, for the count-th notification; false if it did not come.
    bool WaitForNotification(std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(record.lock);
        return record.changed.wait_for(lock, limit,
                                       [&] { return record.notifications.size() >= count; });
    }

    bool WaitForDestroy(std::chrono::milliseconds limit) {
        std::unique_lock lock(record.lock);
        return record.changed.wait_for(lock, limit, [] { return record.destroyed; });
    }

    bool Destroyed() {
        std::lock_guard lock(record.lock);
        return record.destroyed;
    }

    Notification NotificationAt(std::size_t index) {
        std::lock_guard lock(record.lock);
        return record.notifications.at(index);
    }

    testing_support::TempWorkDir workDir;
    std::thread windowThread;
};

// A quarter-second note and three quarters of a second of rest, at 240 beats a minute: the tune
// lasts one second. The synthesiser lets the note ring out for a few seconds more before it would
// report an end of its own.
void WriteTune() {
    testing_support::WriteFile("sound/shooting.mid", MidiFile({.program = squareLead,
                                                               .notes = {{72, 500}},
                                                               .restTicks = 1500,
                                                               .microsPerQuarter = 250000}));
}

constexpr double tuneSeconds = 1.0;
constexpr auto waitForARound = 8000ms;
constexpr auto longerThanARound = 5000ms;

double SecondsOfOutput(std::uintmax_t bytes) {
    return static_cast<double>(bytes) / (platform::audioSampleRate * frameBytes);
}

TEST_F(MusicWindowTest, TheTuneRunsOnTheWindowThreadAndStartsOverAtItsEnd) {
    WriteTune();
    StartMusic();
    ASSERT_NE(musicDevice, 0u);
    EXPECT_GT(PeakDuring(200ms), audiblePeak);
    {
        std::lock_guard lock(record.lock);
        ASSERT_EQ(record.musicRequestThreads.size(), 2u);
        for (std::thread::id id : record.musicRequestThreads) {
            EXPECT_EQ(id, windowThread.get_id());
        }
    }

    ASSERT_TRUE(WaitForNotification(1, waitForARound));
    const Notification end = NotificationAt(0);
    EXPECT_EQ(end.code, platform::mciNotifySuccessful);
    EXPECT_EQ(end.device, musicDevice);
    // Quiet in the rest before the end, loud right after it: played again from the start.
    const std::uintmax_t quarterSecond = platform::audioSampleRate / 4 * frameBytes;
    EXPECT_LT(Peak(end.writtenAt - quarterSecond, end.writtenAt), audiblePeak);
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(Peak(end.writtenAt, Written()), 4 * audiblePeak);

    // And so on, every time it ends. A round lasts as long as the tune: its end is the last event,
    // not the moment the synthesiser falls silent.
    ASSERT_TRUE(WaitForNotification(2, waitForARound));
    EXPECT_NEAR(SecondsOfOutput(NotificationAt(1).writtenAt - end.writtenAt), tuneSeconds, 0.2);
}

TEST_F(MusicWindowTest, AfterAStopNoNotificationStartsTheTuneAgain) {
    WriteTune();
    StartMusic();
    ASSERT_NE(musicDevice, 0u);
    platform::SendMessage(mainWindow, wmMusicStop, musicDevice, 0);

    ASSERT_TRUE(WaitForNotification(1, 1000ms));
    EXPECT_EQ(NotificationAt(0).code, platform::mciNotifyAborted);
    for (platform::WParam code : {platform::mciNotifySuperseded, platform::mciNotifyFailure}) {
        platform::PostMessage(mainWindow, platform::mmMciNotify, code, musicDevice);
    }
    ASSERT_TRUE(WaitForNotification(3, 1000ms));
    std::this_thread::sleep_for(100ms);
    EXPECT_LT(PeakDuring(500ms), silentPeak);
    // Nor does the end of the stopped round come back later.
    EXPECT_FALSE(WaitForNotification(4, longerThanARound));
    EXPECT_LT(PeakDuring(300ms), silentPeak);
}

TEST_F(MusicWindowTest, DestroyingTheWindowClosesTheMusicFirst) {
    WriteTune();
    StartMusic();
    ASSERT_GT(PeakDuring(300ms), audiblePeak);

    platform::PostMessage(mainWindow, platform::wmClose, 0, 0);
    ASSERT_TRUE(WaitForDestroy(1000ms));
    EXPECT_TRUE(record.musicClosedBeforeDestroy);
    std::this_thread::sleep_for(100ms);
    EXPECT_LT(PeakDuring(300ms), silentPeak);
}

TEST_F(MusicWindowTest, WithoutTheTuneTheGameRunsSilently) {
    StartMusic();
    EXPECT_EQ(musicDevice, 0u);
    EXPECT_LT(PeakDuring(500ms), silentPeak);
    EXPECT_FALSE(WaitForNotification(1, 500ms));
}

}  // namespace

#pragma once
// Test-only: the full-screen playbacks' fixture.
#include "Classes/Video/FullScreenVideo.h"
#include "Classes/Video/MPVideoPlayback.h"
#include "Platform/AVFoundation/AVMovieFile.h"
#include "Platform/MediaPlayer/MPMoviePlayerController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// A root view of 1334 x 750 points with its root view controller, an engine whose pauses are
// recorded and a run loop the test turns; movies of 2 x 1 frames, 0.25 s each, of the size the
// test asks for in their header.
class FullScreenVideoTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorun-fullscreen-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        VideoPlayer::SetMainQueue(nullptr);
        VideoPlayer::SetClock([this] { return m_Now; });
        FullScreenVideoHost host;
        host.pauseEngine = [this](bool pause)
        {
            m_Pauses.push_back(pause);
            m_Paused = pause;
        };
        host.engineIsPaused = [this] { return m_Paused; };
        host.performAfterDelay = [this](double delay, std::function<void()> task)
        { m_Tasks.emplace_back(m_Now + delay, std::move(task)); };
        host.rootView = &m_Root;
        host.rootViewController = [this] { return &m_RootController; };
        host.topMostController = [this]
        {
            UIViewController* top = &m_RootController;
            while (top->GetPresentedViewController() != nullptr)
                top = top->GetPresentedViewController();
            return top;
        };
        SetFullScreenVideoHost(std::move(host));
    }
    void TearDown() override
    {
        if (AVKitVideoPlayback* playback = CurrentAVKitVideoPlayback())
            playback->Finish();
        if (MPVideoPlayback* playback = CurrentMPVideoPlayback())
            playback->Finish();
        RunLoopFor(0.0);
        SetFullScreenVideoHost(FullScreenVideoHost());
        SetAVKitFrameworkPresent(true);
        SetAVKitPictureInPictureSupported(true);
        SetMediaPlayerFrameworkPresent(true);
        VideoPlayer::SetClock(nullptr);
        std::filesystem::remove_all(m_Folder);
    }

    std::string WriteMovie(uint32_t width, uint32_t height, uint32_t frames)
    {
        std::vector<AVMovieFrame> written;
        for (uint32_t i = 0; i < frames; ++i)
            written.push_back({i * 0.25, std::vector<uint8_t>(size_t{width} * height * 4, 0)});
        const std::string path = (m_Folder / ("movie" + std::to_string(m_Movies++) + ".vmov")).string();
        EXPECT_TRUE(WriteAVMovieFile(path, {width, height, frames, frames * 0.25, {}}, written));
        return "file://" + path;
    }

    // Turns the run loop: the due tasks run, the clock moves on by the seconds in 1/60 s steps.
    void RunLoopFor(double seconds)
    {
        const double end = m_Now + seconds;
        do
        {
            std::vector<std::pair<double, std::function<void()>>> due;
            for (auto it = m_Tasks.begin(); it != m_Tasks.end();)
                if (it->first <= m_Now)
                {
                    due.push_back(std::move(*it));
                    it = m_Tasks.erase(it);
                }
                else
                    ++it;
            for (auto& task : due)
                task.second();
            m_Now += 1.0 / 60.0;
        } while (m_Now < end);
    }

    // Turns the run loop until the playback shows (its asset loads on another thread).
    void RunUntilPresented()
    {
        for (int i = 0; i < 2000 && m_Root.GetSubviews().empty(); ++i)
        {
            RunLoopFor(0.0);
            usleep(500);
        }
        ASSERT_FALSE(m_Root.GetSubviews().empty());
    }

    std::filesystem::path m_Folder;
    int m_Movies = 0;
    double m_Now = 10.0;
    UIView m_Root{CGRect{{0, 0}, {1334, 750}}};
    UIViewController m_RootController;
    std::vector<bool> m_Pauses;
    bool m_Paused = false;
    std::vector<std::pair<double, std::function<void()>>> m_Tasks;
};

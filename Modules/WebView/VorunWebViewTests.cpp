/*
 * Drives the web view through its exported functions on a run loop with a scripted clock, so loads
 * and fades advance only when a test turns the loop. The fixture routes log output into g_Log,
 * where the load test compares it line by line. The other tests check the frame, the visibility
 * rules with their completion counts, and the list of live views.
 */
#include "Modules/WebView/VorunWebView.h"
#include "Modules/WebView/VorunWebViewExports.h"

#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"
#include "Runtime/Utilities/LogAssert.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Log;

// Stores one entry per message, with errors marked by a prefix so that the expected lists can tell
// them from plain messages. One trailing newline is dropped, so the comparison does not depend on
// it.
void Record(const char* text, int32_t, const char*, int32_t, int32_t mode, int32_t, int32_t, void*)
{
    std::string line = std::string(mode == kLogModeError ? "error: " : "") + text;
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    g_Log.push_back(line);
}

class VorunWebViewTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        g_Log.clear();
        SetLogCallback(&Record);
    }
    // Without this reset, messages logged after the test would still reach Record.
    void TearDown() override { SetLogCallback(nullptr); }
    // Runs what the main queue holds now and the turns up to the time.
    void RunUntil(double time)
    {
        // The empty task is due at once, which gives the first turn something to run even if
        // nothing else is queued.
        m_Loop.PerformAfterDelay(0.0, [] {});
        m_Loop.RunOneTurn();
        // The clock is checked before each turn, so no further turn starts once the time is
        // reached; a turn that returns false also ends the loop.
        while (m_Clock.Now() < time && m_Loop.RunOneTurn())
        {
        }
    }
    std::string PageURL(const std::string& name) { return "file://" + m_Folder.Path() + "/" + name; }

    // Declared before m_Loop, whose initializer takes it: members are built in declaration order
    // and destroyed in reverse.
    ScriptedShellClock m_Clock;
    RunLoop m_Loop{m_Clock};
    ScopedTemporaryDirectory m_Folder;
};

TEST_F(VorunWebViewTest, LoadsAreLoggedFromTheMainQueueWithTheMissingFilesPath)
{
    std::ofstream(m_Folder.Path() + "/page.html") << "<p>hello</p>";
    struct Case
    {
        std::string url;
        std::vector<std::string> log;
    };
    // One case for each outcome: a readable file, a missing file, and a URL that is not a local
    // file.
    const Case cases[] = {
        {PageURL("page.html"), {"WebView: loading " + PageURL("page.html"), "WebView: loaded " + PageURL("page.html")}},
        {PageURL("gone.html"),
         {"WebView: loading " + PageURL("gone.html"), "error: WebView: failed " + PageURL("gone.html") +
                                                          ": cannot read the file " + m_Folder.Path() + "/gone.html"}},
        {"http://127.0.0.1/page.html",
         {"WebView: loading http://127.0.0.1/page.html",
          "error: WebView: failed http://127.0.0.1/page.html: not a local file URL: http://127.0.0.1/page.html"}},
    };
    for (const Case& c : cases)
    {
        g_Log.clear();
        VorunWebView view(m_Loop);
        VorunWebViewLoadURL(&view, c.url.c_str());
        EXPECT_TRUE(g_Log.empty()) << "nothing is told before the main queue runs: " << c.url;
        RunUntil(0.0);
        ASSERT_EQ(g_Log.size(), c.log.size()) << c.url;
        for (size_t i = 0; i < c.log.size(); ++i)
            EXPECT_EQ(g_Log[i], c.log[i]);
    }
}

TEST_F(VorunWebViewTest, TheFrameIsKeptAndVisibilityFollowsTheFirstShow)
{
    VorunWebView view(m_Loop);
    VorunWebViewSetFrame(&view, 40, 220, 944, 518);
    const CGRect frame = view.View().GetFrame();
    EXPECT_EQ((std::vector<double>{frame.origin.x, frame.origin.y, frame.size.width, frame.size.height}),
              (std::vector<double>{40, 220, 944, 518}));

    // Nothing has called Show yet, so the shown mark is unset and this request must change
    // nothing.
    VorunWebViewSetVisible(&view, 1);
    EXPECT_TRUE(view.View().hidden) << "a view never shown is not revealed";

    int completions = 0;
    const auto done = [](void* context) { ++*static_cast<int*>(context); };
    EXPECT_EQ(VorunWebViewShow(&view, 0, 0, 0.4f, done, &completions), 1);
    EXPECT_EQ(completions, 1) << "both animation options off: the completion runs at once";
    EXPECT_FALSE(view.View().hidden);
    EXPECT_EQ(VorunWebViewShow(&view, 0, 0, 0.4f, nullptr, nullptr), 0) << "already showing";

    VorunWebViewSetVisible(&view, 0);
    EXPECT_TRUE(view.View().hidden);
    VorunWebViewSetVisible(&view, 1);
    EXPECT_FALSE(view.View().hidden) << "revealed again at once";
    EXPECT_EQ(view.View().GetAlpha(), 1.0);

    // Hidden first, because Show returns 0 for a view that is already showing. The fade lasts 0.5,
    // so the count is still 1 right after the call and reaches 2 once the loop has run to 0.6.
    VorunWebViewSetVisible(&view, 0);
    EXPECT_EQ(VorunWebViewShow(&view, 1, 0, 0.5f, done, &completions), 1);
    EXPECT_EQ(completions, 1) << "a fade completes at its end";
    RunUntil(0.6);
    EXPECT_EQ(completions, 2);
}

TEST_F(VorunWebViewTest, TheLiveViewsAreTheOnesNotDestroyed)
{
    // Made with new because VorunWebViewDestroy deletes its argument.
    auto* first = new VorunWebView(m_Loop);
    auto* second = new VorunWebView(m_Loop);
    EXPECT_EQ(LiveVorunWebViews(), (std::vector<VorunWebView*>{first, second}));
    // Destroying the older view first proves that removal goes by pointer and not by position at
    // the end.
    VorunWebViewDestroy(first);
    EXPECT_EQ(LiveVorunWebViews(), (std::vector<VorunWebView*>{second}));
    VorunWebViewDestroy(second);
    EXPECT_TRUE(LiveVorunWebViews().empty());
}
} // namespace

/*
 * Tests the web view against a scripted clock and a run loop that turns only when a test asks it
 * to, so queued reports and fade steps happen at known points. A recording delegate turns each
 * navigation event into a line of text, and pages are real files in a temporary folder. Load tests
 * queue work, check that nothing has been told yet, then call Drain; the fade test moves time on
 * with RunUntil.
 */
#include "Platform/WebKit/WKWebView.h"

#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
// Each line carries the event and what the view or the error said at that moment, so comparing the
// list checks order and content together.
struct RecordingDelegate : WKNavigationDelegate
{
    void DidStartNavigation(WKWebView& view) override { events.push_back("start " + view.GetURL()); }
    void DidFinishNavigation(WKWebView& view) override { events.push_back("finish " + view.GetPageContents()); }
    void DidFailNavigation(WKWebView&, const std::string& error) override { events.push_back("fail " + error); }
    std::vector<std::string> events;
};

class WKWebViewTest : public testing::Test
{
  protected:
    void RunUntil(double time)
    {
        // Also stops when a turn returns false, so the clock may then stand short of `time`.
        while (m_Clock.Now() < time && m_Loop.RunOneTurn())
        {
        }
    }
    // Runs what the main queue holds now.
    void Drain()
    {
        m_Loop.PerformAfterDelay(0.0, [] {});
        m_Loop.RunOneTurn();
        m_Loop.RunOneTurn();
    }
    std::string WritePage(const std::string& name, const std::string& contents)
    {
        const std::string path = m_Folder.Path() + "/" + name;
        // The temporary stream closes at the end of the statement, so the page is complete on disk
        // before a load reads it.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    // Comes before the loop, which is constructed from it.
    ScriptedShellClock m_Clock;
    RunLoop m_Loop{m_Clock};
    ScopedTemporaryDirectory m_Folder;
    RecordingDelegate m_Delegate;
};

TEST_F(WKWebViewTest, FileURLsNameTheirPathsAndNothingElseIsAFile)
{
    struct Case
    {
        const char* url;
        const char* path;
    };
    const Case cases[] = {
        {"file:///data/page.html", "/data/page.html"},
        {"FILE:///data/page.html", "/data/page.html"},
        {"file://localhost/data/page.html", "/data/page.html"},
        {"file:///data/my%20page.html?x=1#top", "/data/my page.html"},
        {"file:////data/page.html", ""},
        {"file://host/data/page.html", ""},
        {"file:///data/bad%2", ""},
        {"file:///data/nul%00", ""},
        {"http://127.0.0.1/page.html", ""},
        {"file:", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WKWebView::FilePathOfURL(c.url), c.path) << c.url;
}

TEST_F(WKWebViewTest, ALoadReportsItsStartThenItsEndOnTheMainQueue)
{
    WKWebView view(m_Loop, CGRect{{40, 220}, {560, 710}});
    view.SetNavigationDelegate(&m_Delegate);
    const std::string page = WritePage("page.html", "<p>hi</p>");
    view.LoadURL("file://" + page);
    EXPECT_TRUE(m_Delegate.events.empty()) << "nothing is told before the main queue runs";
    EXPECT_TRUE(view.IsLoading());
    Drain();
    EXPECT_EQ(m_Delegate.events, (std::vector<std::string>{"start file://" + page, "finish <p>hi</p>"}));
    EXPECT_FALSE(view.IsLoading());
    EXPECT_EQ(view.GetFrame(), (CGRect{{40, 220}, {560, 710}}));

    // A missing file and a URL of another scheme fail, naming what they could not load.
    m_Delegate.events.clear();
    view.LoadURL("file://" + m_Folder.Path() + "/missing.html");
    // No Drain between the two loads, so the reports of the first are still queued when the second
    // makes them stale.
    view.LoadURL("http://127.0.0.1/page.html");
    Drain();
    EXPECT_EQ(m_Delegate.events, (std::vector<std::string>{"start http://127.0.0.1/page.html",
                                                           "fail not a local file URL: http://127.0.0.1/page.html"}))
        << "a later load replaces one that has not reported";
    view.LoadURL("file://" + m_Folder.Path() + "/missing.html");
    Drain();
    // The list was not cleared: two events from the URL load, then the start and failure of this
    // one, which is why the failure is at index 3.
    ASSERT_EQ(m_Delegate.events.size(), 4u);
    EXPECT_EQ(m_Delegate.events[3], "fail cannot read the file " + m_Folder.Path() + "/missing.html");
    EXPECT_EQ(view.GetPageContents(), "<p>hi</p>") << "a failed load keeps the last page";
}

TEST_F(WKWebViewTest, ADestroyedViewIsToldNothing)
{
    auto view = std::make_unique<WKWebView>(m_Loop, CGRect());
    view->SetNavigationDelegate(&m_Delegate);
    view->LoadURL("file://" + WritePage("page.html", "x"));
    // Both reports, start and finish, are still queued when the view goes.
    view.reset();
    Drain();
    EXPECT_TRUE(m_Delegate.events.empty());
}

TEST_F(WKWebViewTest, ShowingFadesInOverItsDurationOrAtOnceWithoutAnimation)
{
    WKWebView view(m_Loop, CGRect());
    EXPECT_TRUE(view.hidden);
    int completions = 0;
    // The duration is not zero, so it is the two options being off that makes this immediate.
    ASSERT_TRUE(view.Show(false, 0, 0.4, [&] { ++completions; }));
    EXPECT_FALSE(view.hidden);
    EXPECT_EQ(view.GetAlpha(), 1.0);
    EXPECT_EQ(completions, 1) << "both options off: at once";
    EXPECT_FALSE(view.Show(false, 0, 0.4, [&] { ++completions; })) << "already showing";
    EXPECT_EQ(completions, 1);

    view.Hide();
    EXPECT_TRUE(view.hidden);
    const double start = m_Clock.Now();
    ASSERT_TRUE(view.Show(true, 0, 0.4, [&] { ++completions; }));
    EXPECT_EQ(view.GetAlpha(), 0.0);
    RunUntil(start + 0.2);
    // The last tick may fall up to one step away from 0.2 s, and a step is worth (1/60) / 0.4,
    // about 0.042 of alpha.
    EXPECT_NEAR(view.GetAlpha(), 0.5, WKWebView::kFadeStep / 0.4 + 1e-9);
    EXPECT_EQ(completions, 1);
    // One step beyond the duration leaves room for the tick that ends the fade.
    RunUntil(start + 0.4 + WKWebView::kFadeStep);
    EXPECT_EQ(view.GetAlpha(), 1.0);
    EXPECT_EQ(completions, 2) << "the completion runs once, at the fade's end";
    RunUntil(start + 1.0);
    EXPECT_EQ(completions, 2);

    // Hiding during a fade stops it: its completion never runs.
    view.Hide();
    // A direction alone, without `fade`, is enough to start a timed fade.
    ASSERT_TRUE(view.Show(false, 2, 0.4, [&] { ++completions; }));
    view.Hide();
    // One second would outlast the 0.4 s fade had it gone on.
    RunUntil(m_Clock.Now() + 1.0);
    EXPECT_EQ(completions, 2);
}
} // namespace

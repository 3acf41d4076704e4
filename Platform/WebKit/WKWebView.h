#pragma once
// A web view on this host: a view of the window that loads local file URLs only. A load reads
// the page whole and tells the delegate, on the main queue, that it started and then that it
// finished or failed (a missing file fails naming its path). Nothing is rendered, so like the
// shell's other views it is not drawn into the frames. Showing fades the view's alpha in over a
// duration on the run loop's clock and calls the completion at the end; with both animation
// options off it shows at once. It starts hidden. Main thread.
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Views/UIView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class WKWebView;

class WKNavigationDelegate
{
  public:
    virtual ~WKNavigationDelegate() = default;
    virtual void DidStartNavigation(WKWebView&) {}
    virtual void DidFinishNavigation(WKWebView&) {}
    virtual void DidFailNavigation(WKWebView&, const std::string& error) {}
};

class WKWebView : public UIView
{
  public:
    // The fade's steps, a display frame apart.
    static constexpr double kFadeStep = 1.0 / 60.0;

    WKWebView(RunLoop& runLoop, const CGRect& frame);
    ~WKWebView() override;

    // Not owned; told of the loads that report after it is set.
    void SetNavigationDelegate(WKNavigationDelegate* delegate) { m_Delegate = delegate; }

    // Starts loading; a later load replaces one that has not reported yet. A URL that is not
    // "file://" with an absolute path (or the host "localhost") fails with the URL.
    void LoadURL(const std::string& url);
    const std::string& GetURL() const { return m_URL; }
    bool IsLoading() const { return m_Loading; }
    // The last page loaded; empty before one finished.
    const std::string& GetPageContents() const { return m_Page; }

    // Shows the view. `fade` and `direction` are the two animation options: with either on the
    // alpha goes from 0 to 1 over `duration`, otherwise at once; the completion (may be empty)
    // runs at the end. False when the view was already showing, which changes nothing.
    bool Show(bool fade, int32_t direction, double duration, std::function<void()> completion);
    void Hide();
    double GetAlpha() const { return m_Alpha; }

    // The file a local file URL names, percent-decoded; empty when the URL is none.
    static std::string FilePathOfURL(const std::string& url);

  private:
    void Report(std::function<void(WKNavigationDelegate&)> call);
    void StopFade();

    RunLoop& m_RunLoop;
    WKNavigationDelegate* m_Delegate = nullptr;
    // Tasks queued for the view hold it weakly: a destroyed view is told nothing.
    std::shared_ptr<WKWebView*> m_Self;
    std::string m_URL;
    std::string m_Page;
    uint64_t m_LoadGeneration = 0;
    bool m_Loading = false;
    double m_Alpha = 1.0;
    bool m_Showing = false;
    RunLoop::TimerId m_FadeTimer = 0;
};

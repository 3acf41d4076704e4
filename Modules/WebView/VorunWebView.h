#pragma once
// The web views managed code drives through the exported functions: each a hidden web view of
// this host on the main run loop, whose loads are written to the log ("WebView: loading URL",
// "WebView: loaded URL", "WebView: failed URL: reason"). Showing is remembered, so the view can
// be hidden and revealed again with its game object. Main thread.
#include "Platform/WebKit/WKWebView.h"

#include <memory>
#include <vector>

class VorunWebView : public WKNavigationDelegate
{
  public:
    explicit VorunWebView(RunLoop& runLoop);
    ~VorunWebView() override;

    WKWebView& View() { return *m_View; }
    bool WasShown() const { return m_Shown; }
    void MarkShown() { m_Shown = true; }

    void DidStartNavigation(WKWebView& view) override;
    void DidFinishNavigation(WKWebView& view) override;
    void DidFailNavigation(WKWebView& view, const std::string& error) override;

  private:
    std::unique_ptr<WKWebView> m_View;
    bool m_Shown = false;
};

// The views made and not yet destroyed, oldest first.
const std::vector<VorunWebView*>& LiveVorunWebViews();

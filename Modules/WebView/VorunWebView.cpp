/*
 * Puts a web view behind C-style functions that take an opaque pointer, cast it back and forward
 * to the wrapped view. The object is also that view's navigation delegate, which turns load events
 * into log lines. It stays listed in g_Views from constructor to destructor. Showing sets a mark
 * that a later request for visibility reads.
 */
#include "Modules/WebView/VorunWebView.h"

#include "Modules/WebView/VorunWebViewExports.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
std::vector<VorunWebView*> g_Views;

// The cast is unchecked, so the pointer must be a live VorunWebView and not null.
VorunWebView& WebViewOf(void* view) { return *static_cast<VorunWebView*>(view); }

void Log(const std::string& text) { LogString(text.c_str()); }
} // namespace

VorunWebView::VorunWebView(RunLoop& runLoop) : m_View(std::make_unique<WKWebView>(runLoop, CGRect{}))
{
    m_View->SetNavigationDelegate(this);
    g_Views.push_back(this);
}

// The constructor's push_back means the search finds this entry, and erasing it in place keeps the
// others oldest first.
VorunWebView::~VorunWebView() { g_Views.erase(std::find(g_Views.begin(), g_Views.end(), this)); }

void VorunWebView::DidStartNavigation(WKWebView& view) { Log("WebView: loading " + view.GetURL()); }

void VorunWebView::DidFinishNavigation(WKWebView& view) { Log("WebView: loaded " + view.GetURL()); }

void VorunWebView::DidFailNavigation(WKWebView& view, const std::string& error)
{
    ErrorString(("WebView: failed " + view.GetURL() + ": " + error).c_str());
}

const std::vector<VorunWebView*>& LiveVorunWebViews() { return g_Views; }

void* VorunWebViewCreate()
{
    UIApplication* application = UIApplication::Shared();
    return application == nullptr ? nullptr : new VorunWebView(application->MainRunLoop());
}

void VorunWebViewDestroy(void* view) { delete static_cast<VorunWebView*>(view); }

void VorunWebViewSetFrame(void* view, float x, float y, float width, float height)
{
    WebViewOf(view).View().SetFrame(CGRect{{x, y}, {width, height}});
}

void VorunWebViewLoadURL(void* view, const char* url) { WebViewOf(view).View().LoadURL(url == nullptr ? "" : url); }

int32_t VorunWebViewShow(void* view, int32_t fade, int32_t direction, float duration, VorunWebViewCompletion completion,
                         void* context)
{
    VorunWebView& webView = WebViewOf(view);
    webView.MarkShown();
    std::function<void()> done;
    // Both pointers are captured by value, so whatever context points to must outlive the end of
    // the fade.
    if (completion != nullptr)
        done = [completion, context] { completion(context); };
    return webView.View().Show(fade != 0, direction, duration, std::move(done)) ? 1 : 0;
}

void VorunWebViewSetVisible(void* view, int32_t visible)
{
    VorunWebView& webView = WebViewOf(view);
    // A view never shown falls through both branches and stays hidden.
    if (visible == 0)
        webView.View().Hide();
    else if (webView.WasShown())
        webView.View().Show(false, 0, 0.0, {});
}

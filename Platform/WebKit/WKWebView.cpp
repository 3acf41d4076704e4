/*
 * Loads local pages and fades the view in, with the run loop as the only way back to the delegate.
 * LoadURL reads the file at once on the calling thread; only the telling is put off, as Report
 * queues each delegate call. A queued call is dropped when the view is gone or a newer load has
 * begun, so events of two loads never mix. Show and Hide share the fade timer, which is separate
 * from loading.
 */
#include "Platform/WebKit/WKWebView.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace
{
int HexDigit(char c)
{
    // Returns 0 to 15, or -1 for anything that is not a hex digit, including the NUL at a string's
    // end.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// %XX escapes decoded; false for a broken escape or an escaped NUL.
bool PercentDecode(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            out += text[i];
            continue;
        }
        // The length test comes first so a '%' near the end reads nothing past it: "bad%2" has one
        // digit left and fails. "%20" gives high 2 and low 0, so 32, a space.
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

bool ReadWhole(const std::string& path, std::string& contents)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    // An empty file puts the failure on `text`, not on `file`, so it still counts as read, with
    // empty contents.
    text << file.rdbuf();
    contents = text.str();
    return !file.bad();
}
} // namespace

WKWebView::WKWebView(RunLoop& runLoop, const CGRect& frame)
    : UIView(frame), m_RunLoop(runLoop), m_Self(std::make_shared<WKWebView*>(this))
{
    hidden = true;
}

WKWebView::~WKWebView()
{
    *m_Self = nullptr;
    // The fade timer's callback holds a plain `this`, so it must be gone before the view is.
    StopFade();
}

std::string WKWebView::FilePathOfURL(const std::string& url)
{
    static constexpr char kScheme[] = "file://";
    static constexpr char kLocalHost[] = "localhost";
    if (url.size() < sizeof(kScheme) - 1 ||
        !std::equal(kScheme, kScheme + sizeof(kScheme) - 1, url.begin(),
                    [](char a, char b) { return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b))); }))
        return {};
    std::string rest = url.substr(sizeof(kScheme) - 1);
    if (rest.compare(0, sizeof(kLocalHost) - 1, kLocalHost) == 0)
        rest.erase(0, sizeof(kLocalHost) - 1);
    // A query or fragment is no part of the file.
    rest = rest.substr(0, rest.find_first_of("?#"));
    // Decoding comes after the query is cut, so an escaped "%3F" becomes part of the file name
    // instead of ending it. A host other than localhost leaves text before the first '/' and is
    // refused here.
    std::string path;
    if (rest.empty() || rest[0] != '/' || (rest.size() > 1 && rest[1] == '/') || !PercentDecode(rest, path))
        return {};
    return path;
}

void WKWebView::Report(std::function<void(WKNavigationDelegate&)> call)
{
    std::weak_ptr<WKWebView*> self = m_Self;
    // Taken when queued and compared when run: after two LoadURL calls in a row the first pair of
    // reports carries an older number and is dropped.
    const uint64_t generation = m_LoadGeneration;
    m_RunLoop.DispatchAsync(
        [self, generation, call = std::move(call)]
        {
            const std::shared_ptr<WKWebView*> view = self.lock();
            if (view == nullptr || *view == nullptr || (*view)->m_LoadGeneration != generation)
                return;
            if ((*view)->m_Delegate != nullptr)
                call(*(*view)->m_Delegate);
        });
}

void WKWebView::LoadURL(const std::string& url)
{
    // Must precede the first Report, which captures the number.
    ++m_LoadGeneration;
    m_URL = url;
    m_Loading = true;
    Report([this](WKNavigationDelegate& delegate) { delegate.DidStartNavigation(*this); });
    const std::string path = FilePathOfURL(url);
    std::string contents;
    if (path.empty() || !ReadWhole(path, contents))
    {
        const std::string error = path.empty() ? "not a local file URL: " + url : "cannot read the file " + path;
        Report(
            [this, error](WKNavigationDelegate& delegate)
            {
                m_Loading = false;
                delegate.DidFailNavigation(*this, error);
            });
        return;
    }
    Report(
        [this, contents = std::move(contents)](WKNavigationDelegate& delegate) mutable
        {
            m_Loading = false;
            m_Page = std::move(contents);
            delegate.DidFinishNavigation(*this);
        });
}

bool WKWebView::Show(bool fade, int32_t direction, double duration, std::function<void()> completion)
{
    if (m_Showing)
        return false;
    m_Showing = true;
    hidden = false;
    // A duration of zero or less also ends here, which keeps the fade below from dividing by zero.
    if ((!fade && direction == 0) || duration <= 0.0)
    {
        m_Alpha = 1.0;
        if (completion)
            completion();
        return true;
    }
    m_Alpha = 0.0;
    const double start = m_RunLoop.GetClock().Now();
    m_FadeTimer = m_RunLoop.AddTimer(kFadeStep,
                                     [this, start, duration, completion = std::move(completion)]
                                     {
                                         // Worked out from elapsed time, not from a count of
                                         // ticks, so a late tick catches up: 0.1 s into a 0.4 s
                                         // fade gives 0.25.
                                         m_Alpha = std::min(1.0, (m_RunLoop.GetClock().Now() - start) / duration);
                                         if (m_Alpha < 1.0)
                                             return;
                                         StopFade();
                                         if (completion)
                                             completion();
                                     });
    return true;
}

void WKWebView::Hide()
{
    StopFade();
    m_Showing = false;
    hidden = true;
}

void WKWebView::StopFade()
{
    // Zero means no fade is running, so repeated calls do nothing.
    if (m_FadeTimer != 0)
        m_RunLoop.RemoveTimer(m_FadeTimer);
    m_FadeTimer = 0;
}

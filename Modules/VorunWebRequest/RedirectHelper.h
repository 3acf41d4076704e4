#pragma once
// A request's redirect limit (-1: unlimited) and the redirects followed so far. Changed only
// under the request's mutex or before the request is sent.
#include "Modules/VorunWebRequest/VorunWebRequestError.h"

#include <cstdint>

class RedirectHelper
{
  public:
    static constexpr int32_t kDefaultRedirectLimit = 32;
    static constexpr int32_t kMaxRedirectLimit = 128;

    RedirectHelper() { SetRedirectLimit(kDefaultRedirectLimit); }

    // 29 for a limit above 128 or below the redirects followed; any negative limit is -1.
    VorunWebRequestError SetRedirectLimit(int32_t limit);
    int32_t GetRedirectLimit() const { return m_RedirectLimit; }
    int32_t GetRedirectCount() const { return m_RedirectCount; }
    // Counts one redirect; false when that exceeds the limit.
    bool CountRedirect();

  private:
    int32_t m_RedirectLimit = 0;
    int32_t m_RedirectCount = 0;
};

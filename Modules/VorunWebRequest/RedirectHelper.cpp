/*
 * Keeps the redirect count and checks new limits against it.
 */
#include "Modules/VorunWebRequest/RedirectHelper.h"

VorunWebRequestError RedirectHelper::SetRedirectLimit(int32_t limit)
{
    if (limit > kMaxRedirectLimit || (limit >= 0 && limit < m_RedirectCount))
        return kWebErrorRedirectLimitInvalid;
    m_RedirectLimit = limit < 0 ? -1 : limit;
    return kWebErrorNone;
}

bool RedirectHelper::CountRedirect()
{
    ++m_RedirectCount;
    // With a limit of 2 the third redirect returns false; a limit of 0 refuses the first.
    return m_RedirectLimit < 0 || m_RedirectCount <= m_RedirectLimit;
}

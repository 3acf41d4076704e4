/*
 * Maps result codes to texts by table index and keeps the first error stored in a shared atomic
 * result. The two meet in the code range: whatever counts as an error for the store has its text
 * in the table.
 */
#include "Modules/VorunWebRequest/VorunWebRequestError.h"

namespace
{
// Indexed by code minus 2, so the order must follow the enum: 14 gives index 12, "Request
// timeout".
const char* const g_WebErrorTexts[] = {
    "Unknown Error",
    "Backend Initialization Error",
    "Unsupported Protocol",
    "Malformed URL",
    "Cannot resolve proxy",
    "Cannot resolve destination host",
    "Cannot connect to destination host",
    "Access denied",
    "Generic/unknown HTTP error",
    "Unable to write data",
    "Unable to read data",
    "Out of memory",
    "Request timeout",
    "Error during HTTP POST transmission",
    "Unable to complete SSL connection",
    "Request aborted",
    "Redirect limit exceeded",
    "Received no data in response",
    "Destination host does not support SSL",
    "Failed to transmit data",
    "Failed to receive data",
    "Destination host has an erroneous SSL certificate",
    "Unable to load SSL Cipher for verification",
    "SSL CA certificate error",
    "Unrecognized content-encoding",
    "Login failed",
    "SSL shutdown failed",
    "Redirect limit is invalid",
    "Encountered invalid redirect (missing Location header?)",
    "Cannot modify request at this time",
    "Header name contains invalid characters",
    "Header value contains invalid characters",
    "Cannot override system-specified headers",
    "Request already transmitted",
    "Invalid HTTP Method",
    "Not implemented",
    "No Internet Connection",
};
// Checks the count only, 38 - 2 + 1 = 37 texts; two swapped entries would still compile.
static_assert(sizeof(g_WebErrorTexts) / sizeof(g_WebErrorTexts[0]) ==
              kWebErrorNoInternetConnection - kWebErrorUnknown + 1);
} // namespace

const char* GetWebErrorString(int64_t code)
{
    if (code < kWebErrorUnknown || code > kWebErrorNoInternetConnection)
        return nullptr;
    return g_WebErrorTexts[code - kWebErrorUnknown];
}

bool StoreWebRequestResult(std::atomic<int64_t>& result, int64_t code)
{
    int64_t current = result.load(std::memory_order_acquire);
    while (!IsWebRequestError(current))
    {
        // A failed exchange, spurious or lost to another thread, reloads `current`, and the loop
        // tests it again. An error stored meanwhile therefore ends the loop instead of being
        // overwritten.
        if (result.compare_exchange_weak(current, code, std::memory_order_acq_rel, std::memory_order_acquire))
            return true;
    }
    return false;
}

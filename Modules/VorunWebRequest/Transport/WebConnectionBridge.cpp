/*
 * Publishes one process-wide bridge pointer; the release store and acquire load let a worker that
 * sees it also see the table's contents. The table is not copied, so it must outlive its use.
 */
#include "Modules/VorunWebRequest/Transport/WebConnectionBridge.h"

#include <atomic>

namespace
{
// Read on the requests' workers.
std::atomic<const WebConnectionBridge*> g_Bridge{nullptr};
} // namespace

void SetWebConnectionBridge(const WebConnectionBridge* bridge) { g_Bridge.store(bridge, std::memory_order_release); }
const WebConnectionBridge* GetWebConnectionBridge() { return g_Bridge.load(std::memory_order_acquire); }

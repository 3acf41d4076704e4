// The exported functions under their own names, for managed code's binding by name.
#include "Modules/WebView/VorunWebViewExports.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// The exports differ in signature; deducing F lets one helper reduce them all to the single
// pointer type used in the rows.
template <class F> const void* Address(F* function) { return reinterpret_cast<const void*>(function); }

const InternalCallDefinition kExports[] = {
    {"VorunWebViewCreate", Address(&VorunWebViewCreate)},
    {"VorunWebViewDestroy", Address(&VorunWebViewDestroy)},
    {"VorunWebViewSetFrame", Address(&VorunWebViewSetFrame)},
    {"VorunWebViewLoadURL", Address(&VorunWebViewLoadURL)},
    {"VorunWebViewShow", Address(&VorunWebViewShow)},
    {"VorunWebViewSetVisible", Address(&VorunWebViewSetVisible)},
};
// The length is computed from the array, so a new row needs no count changed.
const InternalCallTable kTable(0, kExports, sizeof(kExports) / sizeof(kExports[0]));
} // namespace

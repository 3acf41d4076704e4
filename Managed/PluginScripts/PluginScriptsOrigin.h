#pragma once
// The one origin of every URL the plug-in scripts build (the verifier's test URLs, the tracker's
// endpoints): a static setting of the assembly, so a test or a build points them all at its own
// server at once. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <string>

namespace Managed
{
struct PluginScriptsOrigin : System::Object
{
    // "http://127.0.0.1:8780" until set; no trailing slash.
    static inline TorvicString* origin = nullptr;

    static void InitializeStatics();
    static TorvicString* get_Origin();
    static void set_Origin(TorvicString* value);
    // The origin followed by `path` (which starts with '/').
    static TorvicString* UrlFor(const char* path);
};
} // namespace Managed

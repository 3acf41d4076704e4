#pragma once
// URL texts of the web request: what a script's URL becomes before the engine sees it, and the
// target of a redirect. Main thread, and RedirectTo also on the background worker that follows
// a redirect.
#include "Platform/Torvic/ClassLibrary/CorlibUri.h"

namespace Managed::VorunEngineInternal
{
struct WebRequestUtils : System::Object
{
    // A path ("/x") resolves against the local base; a host without a scheme ("example.com/x")
    // gets the local base's scheme; anything else parses as an absolute URI, else resolves
    // against the local base. System.UriFormatException when nothing fits.
    static TorvicString* NormalizeUrl(TorvicString* targetUrl, TorvicString* localUrl);
    // The text for the engine: file URLs on this machine as "file://" and their decoded path,
    // texts with escapes as they are, opaque URIs ("mailto:") rebuilt, others absolute.
    static TorvicString* BuildUrlText(System::Uri* targetUri, TorvicString* targetUrl, bool prependProtocol);
    // The "Location" resolved against the URL that answered with it.
    static TorvicString* RedirectTo(TorvicString* baseUri, TorvicString* redirectUri);
    // Word characters in dot-separated labels (two or more), then an optional path after '/'.
    static bool IsDomainWithoutScheme(TorvicString* text);
};
} // namespace Managed::VorunEngineInternal

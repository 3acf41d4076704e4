#pragma once
// System.Uri: RFC 3986 references, parsed into their parts, resolved against a base URI
// (section 5.2, with dot segments removed) and written back in a normal form: scheme and host in
// lower case, the default port of http, https and ftp dropped, "/" for an empty path under an
// authority, and characters outside the URI set (space, controls, non-ASCII as UTF-8...)
// percent-escaped with upper-case hex. Existing escapes are kept.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System
{
enum class UriKind : int32_t
{
    RelativeOrAbsolute = 0,
    Absolute = 1,
    Relative = 2,
};

struct UriFormatException : FormatException
{
};

struct Uri : Object
{
    TorvicString* m_OriginalString;
    // Null for a relative reference.
    TorvicString* m_Scheme;
    // Null when the reference has no authority ("//..."); the rest are never null.
    TorvicString* m_Authority;
    TorvicString* m_Host;
    TorvicString* m_Path;
    // With their '?' and '#', empty when absent.
    TorvicString* m_Query;
    TorvicString* m_Fragment;

    // An absolute URI; System.UriFormatException otherwise, System.ArgumentNullException for null.
    void Construct(TorvicString* uriString);
    // Relative: no scheme allowed; RelativeOrAbsolute: either.
    void Construct(TorvicString* uriString, UriKind kind);
    // The reference resolved against an absolute base.
    void Construct(Uri* baseUri, TorvicString* relativeUri);
    void Construct(Uri* baseUri, Uri* relativeUri);
    // False instead of the exception; result null then.
    static bool TryCreate(TorvicString* uriString, UriKind kind, Uri*& result);

    bool get_IsAbsoluteUri() { return m_Scheme != nullptr; }
    // The normal form; System.InvalidOperationException for a relative reference.
    TorvicString* get_AbsoluteUri();
    TorvicString* get_AbsolutePath();
    TorvicString* get_Scheme();
    TorvicString* get_Host();
    TorvicString* get_OriginalString() { return m_OriginalString; }
    // "localhost", 127.0.0.0/8, "::1", or a file URI without a host.
    bool get_IsLoopback();
    // The normal form of an absolute URI, the original text of a relative one.
    TorvicString* ToString();
    // Every "%XX" with two hex digits replaced by its byte; the bytes read as UTF-8.
    static TorvicString* UnescapeDataString(TorvicString* text);
};
} // namespace Managed::System

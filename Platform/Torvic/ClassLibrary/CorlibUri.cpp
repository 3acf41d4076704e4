/*
 * Turns URI text into parts, keeps them in normal form on the managed object, and builds absolute
 * text or resolved URIs from them. Parse fills a UriParts with native strings, Store escapes those
 * and writes them to the managed fields, and PartsOf reads them back when a URI serves as base or
 * reference. The two flags in UriParts travel as null or non-null managed strings, so a missing
 * authority stays distinct from an empty one. Parsing reports failure by return value, which the
 * constructors turn into UriFormatException and TryCreate into false.
 */
#include "Platform/Torvic/ClassLibrary/CorlibUri.h"

#include "Platform/Torvic/TorvicInternal.h"

#include <cctype>
#include <cstring>
#include <string>

namespace Managed::System
{
namespace
{
// The working form of a URI, free of managed strings. Query and fragment keep their leading '?'
// and '#', so the parts can be joined without separators there, and a lone "?" differs from no
// query.
struct UriParts
{
    bool hasScheme = false;
    std::string scheme;
    bool hasAuthority = false;
    // User, host and port together; SplitAuthority rewrites it with the host in lower case and a
    // default port removed.
    std::string authority;
    std::string host;
    std::string path;
    std::string query;
    std::string fragment;
};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Changes ASCII letters alone, so the result does not depend on the C locale and UTF-8 bytes pass
// through unchanged.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

// Characters outside RFC 3986's set are escaped; '%' stays when it starts an escape.
std::string Escape(const std::string& text)
{
    // '%' is absent from this set because it needs the look at the next two characters made below.
    static const char kAllowed[] = "-._~:/?#[]@!$&'()*+,;=";
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Unsigned, because a byte such as 0xC3 could be negative as a char and index outside
        // kHex. Here 0xC3 >> 4 is 12 and 0xC3 & 15 is 3, which gives "%C3".
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // "%41" is copied as it stands, while the '%' of "%zz" becomes "%25". A second Escape
        // therefore leaves the output of the first alone, which matters when PartsOf hands stored
        // parts back to Store.
        const bool escape = c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]);
        if (IsAlpha(static_cast<char>(c)) || IsDigit(static_cast<char>(c)) || std::strchr(kAllowed, c) != nullptr ||
            (c == '%' && escape))
        {
            // strchr also matches the terminating NUL of kAllowed, so a NUL byte gets past the
            // test above. It is turned away here and written as "%00".
            if (c != 0)
            {
                out += static_cast<char>(c);
                continue;
            }
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// An empty host passes; HasRequiredHost decides whether the scheme may leave it out. A colon is
// refused outside brackets, so "a:b:80", split at its last colon, fails on the host "a:b".
bool ValidHost(const std::string& host)
{
    // An IP literal: hexadecimal digits, colons and dots between the brackets.
    if (!host.empty() && host.front() == '[')
    {
        // Fewer than three characters leave nothing between the brackets, as in "[]".
        if (host.size() < 3 || host.back() != ']')
            return false;
        for (size_t i = 1; i + 1 < host.size(); ++i)
            if (!IsHex(host[i]) && host[i] != ':' && host[i] != '.')
                return false;
        return true;
    }
    for (const char c : host)
        if (!(IsAlpha(c) || IsDigit(c) || (c != '\0' && std::strchr("-._~%!$&'()*+,;=", c) != nullptr)))
            return false;
    return true;
}

// Splits the authority into the host (lower case) and checks the port's digits.
bool SplitAuthority(UriParts& parts)
{
    std::string hostPort = parts.authority;
    // The last '@' ends the user part; an earlier one stays inside it.
    const size_t at = hostPort.rfind('@');
    if (at != std::string::npos)
        hostPort = hostPort.substr(at + 1);
    size_t colon = std::string::npos;
    // Colons between brackets belong to the address, so the port is looked for right behind ']'.
    // In "[::1]:8080" the bracket closes at index 4 and the port's colon is at 5.
    if (!hostPort.empty() && hostPort.front() == '[')
    {
        const size_t close = hostPort.find(']');
        if (close == std::string::npos)
            return false;
        if (close + 1 < hostPort.size())
        {
            if (hostPort[close + 1] != ':')
                return false;
            colon = close + 1;
        }
    }
    else
        colon = hostPort.rfind(':');
    std::string port;
    if (colon != std::string::npos)
    {
        // An empty port passes the digit check, and the rebuilt authority drops its colon: "h:"
        // becomes "h".
        port = hostPort.substr(colon + 1);
        hostPort = hostPort.substr(0, colon);
        for (const char c : port)
            if (!IsDigit(c))
                return false;
    }
    if (!ValidHost(hostPort))
        return false;
    // Lower case, but escapes keep upper-case digits as the normal form has them.
    parts.host = Lower(hostPort);
    // Writing the bound as i + 2 keeps it right for hosts of fewer than two characters, where
    // size() - 2 would wrap around.
    for (size_t i = 0; i + 2 < parts.host.size(); ++i)
        if (parts.host[i] == '%' && IsHex(parts.host[i + 1]) && IsHex(parts.host[i + 2]))
        {
            parts.host[i + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(parts.host[i + 1])));
            parts.host[i + 2] = static_cast<char>(std::toupper(static_cast<unsigned char>(parts.host[i + 2])));
        }
    const std::string scheme = parts.scheme;
    const bool defaultPort =
        (scheme == "http" && port == "80") || (scheme == "https" && port == "443") || (scheme == "ftp" && port == "21");
    // The user part keeps its case and its '@'.
    std::string user = at != std::string::npos ? parts.authority.substr(0, at + 1) : "";
    parts.authority = user + parts.host + (port.empty() || defaultPort ? "" : ":" + port);
    return true;
}

// The network schemes name a host.
bool HasRequiredHost(const UriParts& parts)
{
    const std::string& scheme = parts.scheme;
    return !(scheme == "http" || scheme == "https" || scheme == "ftp") || !parts.host.empty();
}

bool Parse(const std::string& text, UriParts& parts)
{
    size_t position = 0;
    size_t i = 0;
    if (!text.empty() && IsAlpha(text[0]))
    {
        // The run counts as a scheme if a colon ends it. In "a/b" it stops at '/', so position
        // stays 0 and the whole text is read as a relative reference.
        i = 1;
        while (i < text.size() && (IsAlpha(text[i]) || IsDigit(text[i]) || std::strchr("+-.", text[i]) != nullptr))
            ++i;
        if (i < text.size() && text[i] == ':')
        {
            parts.hasScheme = true;
            // Lower case is needed here, before SplitAuthority and the checks below compare the
            // scheme with their literals.
            parts.scheme = Lower(text.substr(0, i));
            position = i + 1;
        }
    }
    // position may equal the length, as after "x:"; compare then sees an empty rest and does not
    // throw.
    if (text.compare(position, 2, "//") == 0)
    {
        parts.hasAuthority = true;
        const size_t end = text.find_first_of("/?#", position + 2);
        parts.authority = text.substr(position + 2, end == std::string::npos ? std::string::npos : end - position - 2);
        position = end == std::string::npos ? text.size() : end;
        if (!SplitAuthority(parts))
            return false;
    }
    const size_t pathEnd = text.find_first_of("?#", position);
    parts.path = text.substr(position, pathEnd == std::string::npos ? std::string::npos : pathEnd - position);
    position = pathEnd == std::string::npos ? text.size() : pathEnd;
    if (position < text.size() && text[position] == '?')
    {
        // A further '?' is part of the query; the first '#' ends it.
        const size_t end = text.find('#', position);
        parts.query = text.substr(position, end == std::string::npos ? std::string::npos : end - position);
        position = end == std::string::npos ? text.size() : end;
    }
    // What remains is either empty or starts with '#'.
    parts.fragment = text.substr(position);
    if (parts.hasScheme)
    {
        // Hierarchical schemes need their authority; file URIs may leave the host empty.
        const std::string& scheme = parts.scheme;
        const bool hierarchical = scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "file";
        if (hierarchical && !parts.hasAuthority)
            return false;
        if (!HasRequiredHost(parts))
            return false;
        // A reference without a scheme skips this step and gets its "/" in Resolve.
        if (parts.hasAuthority && parts.path.empty())
            parts.path = "/";
    }
    return true;
}

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string input)
{
    // Finished segments move from input to output. For "/b/c/../g" the output grows to "/b/c", the
    // ".." cuts it back to "/b", and "/g" is added to give "/b/g".
    std::string output;
    while (!input.empty())
    {
        if (input.compare(0, 3, "../") == 0)
            input.erase(0, 3);
        else if (input.compare(0, 2, "./") == 0)
            input.erase(0, 2);
        else if (input.compare(0, 3, "/./") == 0)
            input.erase(0, 2);
        else if (input == "/.")
            input = "/";
        else if (input.compare(0, 4, "/../") == 0 || input == "/..")
        {
            // Length 3 means the input is exactly "/.."; otherwise substr(3) keeps the slash that
            // opens the next segment.
            input = input.size() == 3 ? "/" : input.substr(3);
            // Removes the last segment together with its slash. If the output is already empty it
            // stays so, and "/../g" ends as "/g" instead of climbing above the root.
            const size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        }
        else if (input == "." || input == "..")
            input.clear();
        else
        {
            // A leading slash travels with its segment, so the search starts behind it. At least
            // one character is moved, and the other branches shorten the input too, so the loop
            // ends.
            const size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

// RFC 3986 section 5.2.2.
UriParts Resolve(const UriParts& base, const UriParts& reference)
{
    UriParts target;
    // The base is absolute, as ResolveInto has checked, so the result has a scheme whichever
    // branch fills it.
    target.hasScheme = true;
    if (reference.hasScheme)
    {
        // A reference with its own scheme takes nothing from the base.
        target = reference;
        target.path = RemoveDotSegments(reference.path);
        return target;
    }
    target.scheme = base.scheme;
    if (reference.hasAuthority)
    {
        target.hasAuthority = true;
        // The reference was parsed without a scheme, so "//g:80/x" still carries "g:80" here. The
        // scheme copied above has to be in place for the split to reduce it to "g" under http.
        target.authority = reference.authority;
        // Split again under the base's scheme, whose default port the normal form drops.
        SplitAuthority(target);
        target.path = RemoveDotSegments(reference.path);
        target.query = reference.query;
    }
    else
    {
        target.hasAuthority = base.hasAuthority;
        target.authority = base.authority;
        target.host = base.host;
        if (reference.path.empty())
        {
            target.path = base.path;
            // A query of just "?" is not empty and replaces the base's. On a base ending in
            // "d;p?q", "#s" keeps "?q" while "?y" takes its place.
            target.query = reference.query.empty() ? base.query : reference.query;
        }
        else
        {
            if (reference.path[0] == '/')
                target.path = RemoveDotSegments(reference.path);
            else
            {
                std::string merged;
                if (base.hasAuthority && base.path.empty())
                    merged = "/" + reference.path;
                else
                {
                    // The base path is cut behind its last slash: "/b/c/d;p" and "../g" merge to
                    // "/b/c/../g", which reduces to "/b/g". With no slash in the base path, as in
                    // "mailto:x", the reference's path stands alone.
                    const size_t last = base.path.rfind('/');
                    merged = (last == std::string::npos ? "" : base.path.substr(0, last + 1)) + reference.path;
                }
                target.path = RemoveDotSegments(merged);
            }
            target.query = reference.query;
        }
    }
    // The base's fragment is not inherited, even by an empty reference.
    target.fragment = reference.fragment;
    if (target.hasAuthority && target.path.empty())
        target.path = "/";
    return target;
}

std::string Unescape(const std::string& text)
{
    // One pass, whose output is not scanned again: "%2541" becomes "%41", not "A". A '%' without
    // two hex digits behind it is copied.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]))
        {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

TorvicString* NewString(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }
// Null and empty both come back as an empty string, so code that must tell them apart tests the
// pointer.
std::string Utf8(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : std::string(); }

// The reverse of Store: null scheme and authority strings become cleared flags. The parts come
// back already escaped.
UriParts PartsOf(Uri* uri)
{
    UriParts parts;
    parts.hasScheme = uri->m_Scheme != nullptr;
    parts.scheme = Utf8(uri->m_Scheme);
    parts.hasAuthority = uri->m_Authority != nullptr;
    parts.authority = Utf8(uri->m_Authority);
    parts.host = Utf8(uri->m_Host);
    parts.path = Utf8(uri->m_Path);
    parts.query = Utf8(uri->m_Query);
    parts.fragment = Utf8(uri->m_Fragment);
    return parts;
}

// Expects parts that Parse or Resolve has accepted. Null is written for an absent scheme or
// authority, and get_IsAbsoluteUri and AbsoluteText read their answers from that.
void Store(Uri* uri, const UriParts& parts)
{
    uri->m_Scheme = parts.hasScheme ? NewString(parts.scheme) : nullptr;
    uri->m_Authority = parts.hasAuthority ? NewString(Escape(parts.authority)) : nullptr;
    uri->m_Host = NewString(parts.host);
    uri->m_Path = NewString(Escape(parts.path));
    uri->m_Query = NewString(Escape(parts.query));
    uri->m_Fragment = NewString(Escape(parts.fragment));
}

[[noreturn]] void ThrowUriFormat(const char* message) { TorvicThrow(TorvicClassOf<UriFormatException>(), message); }

// Null when the text does not fit the kind.
const char* ParseInto(Uri* uri, TorvicString* text, UriKind kind)
{
    // Null throws here instead of returning a message, so TryCreate has to filter it out
    // beforehand.
    if (text == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "uriString");
    // Set before parsing, so after a failure the object has its original text but none of the
    // parts from this call.
    uri->m_OriginalString = text;
    UriParts parts;
    const std::string utf8 = Utf8(text);
    // The other two kinds accept empty text as a reference with all parts empty.
    if (kind == UriKind::Absolute && utf8.empty())
        return "Invalid URI: The URI is empty.";
    if (!Parse(utf8, parts))
        return "Invalid URI: The format of the URI could not be determined.";
    if (kind == UriKind::Absolute && !parts.hasScheme)
        return "Invalid URI: The format of the URI could not be determined.";
    if (kind == UriKind::Relative && parts.hasScheme)
        return "A relative URI cannot be created because the 'uriString' parameter represents an absolute URI.";
    // A relative reference keeps its dots, since "../x" can be reduced only against a base;
    // Resolve does that later.
    if (parts.hasScheme)
        parts.path = RemoveDotSegments(parts.path);
    Store(uri, parts);
    return nullptr;
}

void ResolveInto(Uri* uri, Uri* baseUri, const UriParts& reference, TorvicString* original)
{
    if (baseUri == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "baseUri");
    // The base must be absolute even when the reference brings its own scheme.
    if (!baseUri->get_IsAbsoluteUri())
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), "baseUri");
    const UriParts target = Resolve(PartsOf(baseUri), reference);
    if (!HasRequiredHost(target))
        ThrowUriFormat("Invalid URI: The hostname could not be parsed.");
    Store(uri, target);
    // This is the text of the reference as given, not that of the resolved URI.
    uri->m_OriginalString = original;
}

std::string AbsoluteText(Uri* uri)
{
    // Callers make sure there is a scheme. The stored parts are joined as they are, since Store
    // has escaped them and query and fragment bring their own marks.
    std::string text = Utf8(uri->m_Scheme) + ":";
    const std::string path = Utf8(uri->m_Path);
    if (uri->m_Authority != nullptr)
        text += "//" + Utf8(uri->m_Authority);
    else if (path.compare(0, 2, "//") == 0)
        text += "/."; // Without it the path would read back as an authority.
    return text + path + Utf8(uri->m_Query) + Utf8(uri->m_Fragment);
}
} // namespace

void Uri::Construct(TorvicString* uriString) { Construct(uriString, UriKind::Absolute); }

void Uri::Construct(TorvicString* uriString, UriKind kind)
{
    if (const char* failure = ParseInto(this, uriString, kind))
        ThrowUriFormat(failure);
}

void Uri::Construct(Uri* baseUri, TorvicString* relativeUri)
{
    if (relativeUri == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "relativeUri");
    // The reference is parsed before the base is looked at, so a malformed one raises
    // UriFormatException even when baseUri is null or relative.
    UriParts reference;
    if (!Parse(Utf8(relativeUri), reference))
        ThrowUriFormat("Invalid URI: The format of the URI could not be determined.");
    ResolveInto(this, baseUri, reference, relativeUri);
}

void Uri::Construct(Uri* baseUri, Uri* relativeUri)
{
    if (relativeUri == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "relativeUri");
    ResolveInto(this, baseUri, PartsOf(relativeUri), relativeUri->m_OriginalString);
}

bool Uri::TryCreate(TorvicString* uriString, UriKind kind, Uri*& result)
{
    result = nullptr;
    if (uriString == nullptr)
        return false;
    auto* uri = reinterpret_cast<Uri*>(torvic_object_new(TorvicClassOf<Uri>()));
    if (uri == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    // The message is dropped and the new object is not handed out, so result stays null.
    if (ParseInto(uri, uriString, kind) != nullptr)
        return false;
    result = uri;
    return true;
}

TorvicString* Uri::get_AbsoluteUri()
{
    if (!get_IsAbsoluteUri())
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "This operation is not supported for a relative URI.");
    return NewString(AbsoluteText(this));
}

TorvicString* Uri::get_AbsolutePath()
{
    if (!get_IsAbsoluteUri())
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "This operation is not supported for a relative URI.");
    // The stored form, with its escapes and without the query.
    return m_Path;
}

TorvicString* Uri::get_Scheme()
{
    if (!get_IsAbsoluteUri())
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "This operation is not supported for a relative URI.");
    return m_Scheme;
}

TorvicString* Uri::get_Host()
{
    if (!get_IsAbsoluteUri())
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "This operation is not supported for a relative URI.");
    // Without user or port, but with the brackets of an IP literal, as in "[::1]".
    return m_Host;
}

bool Uri::get_IsLoopback()
{
    if (!get_IsAbsoluteUri())
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "This operation is not supported for a relative URI.");
    const std::string host = Utf8(m_Host);
    // "mailto:x" also has an empty host, so the scheme decides.
    if (host.empty())
        return Utf8(m_Scheme) == "file";
    // The stored host is already in lower case, so "LOCALHOST" matches by plain comparison.
    return host == "localhost" || host == "[::1]" || host.compare(0, 4, "127.") == 0;
}

// Testing the kind first keeps ToString from reaching the exception in get_AbsoluteUri.
TorvicString* Uri::ToString() { return get_IsAbsoluteUri() ? get_AbsoluteUri() : m_OriginalString; }

TorvicString* Uri::UnescapeDataString(TorvicString* text)
{
    if (text == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "stringToUnescape");
    return NewString(Unescape(Utf8(text)));
}

TORVIC_CLASS(kTorvicCorlib, UriFormatException, FormatException, "System", "UriFormatException",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
}

// Makes the fields and methods known to the runtime under their managed names.
TORVIC_CLASS(kTorvicCorlib, Uri, Object, "System", "Uri", kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("m_OriginalString", &Uri::m_OriginalString, kTorvicFieldPrivate);
    Field("m_Scheme", &Uri::m_Scheme, kTorvicFieldPrivate);
    Field("m_Authority", &Uri::m_Authority, kTorvicFieldPrivate);
    Field("m_Host", &Uri::m_Host, kTorvicFieldPrivate);
    Field("m_Path", &Uri::m_Path, kTorvicFieldPrivate);
    Field("m_Query", &Uri::m_Query, kTorvicFieldPrivate);
    Field("m_Fragment", &Uri::m_Fragment, kTorvicFieldPrivate);
    // Construct is overloaded, so each cast names the signature to register; a bare
    // &Uri::Construct would be ambiguous.
    Constructor<static_cast<void (Uri::*)(TorvicString*)>(&Uri::Construct)>();
    Constructor<static_cast<void (Uri::*)(TorvicString*, UriKind)>(&Uri::Construct)>();
    Constructor<static_cast<void (Uri::*)(Uri*, TorvicString*)>(&Uri::Construct)>();
    Constructor<static_cast<void (Uri::*)(Uri*, Uri*)>(&Uri::Construct)>();
    Method<&Uri::TryCreate>("TryCreate");
    Method<&Uri::get_IsAbsoluteUri>("get_IsAbsoluteUri", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Uri::get_AbsoluteUri>("get_AbsoluteUri", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Uri::get_AbsolutePath>("get_AbsolutePath", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Uri::get_Scheme>("get_Scheme", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Uri::get_Host>("get_Host", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Uri::get_OriginalString>("get_OriginalString", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Uri::get_IsLoopback>("get_IsLoopback", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&Uri::ToString>("ToString");
    Method<&Uri::UnescapeDataString>("UnescapeDataString");
}

// The names and values are listed by hand, so a change to UriKind has to be repeated here.
TORVIC_CLASS(kTorvicCorlib, UriKind, Enum, "System", "UriKind",
             kTorvicTypePublic | kTorvicTypeSerializable | kTorvicTypeSealed)
{
    Value("RelativeOrAbsolute", UriKind::RelativeOrAbsolute);
    Value("Absolute", UriKind::Absolute);
    Value("Relative", UriKind::Relative);
}
} // namespace Managed::System

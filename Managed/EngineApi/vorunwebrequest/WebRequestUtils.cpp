/*
 * Turns the URL texts that scripts pass in into the texts the request uses, and resolves redirect
 * targets. NormalizeUrl decides whether a text is a path, a bare host or a URI of its own, builds
 * a System::Uri accordingly and passes it with the original text to BuildUrlText, which picks the
 * output form. RedirectTo works apart from both and takes its result straight from the resolved
 * Uri. Parse failures travel as managed exceptions, and the calls share no state.
 */
#include "Managed/EngineApi/vorunwebrequest/WebRequestUtils.h"

#include "Managed/EngineApi/vorunwebrequest/VorunWebRequestAssembly.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <optional>
#include <string>

namespace Managed::VorunEngineInternal
{
namespace
{
constexpr const char* kFileScheme = "file://";
constexpr const char* kSchemeSeparator = "://";

TorvicString* NewString(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }

bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i] != '\0'; ++i)
    {
        if (i >= text.size())
            return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Returns the object unconstructed; one of Uri's Construct overloads has to run before it is read.
System::Uri* NewUri()
{
    auto* uri = reinterpret_cast<System::Uri*>(torvic_object_new(TorvicClassOf<System::Uri>()));
    if (uri == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return uri;
}

System::Uri* Resolve(System::Uri* base, TorvicString* relative)
{
    System::Uri* uri = NewUri();
    uri->Construct(base, relative);
    return uri;
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters, so host names with non-ASCII letters
// pass.
bool IsWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           (static_cast<unsigned char>(c) >= 0x80);
}
} // namespace

bool WebRequestUtils::IsDomainWithoutScheme(TorvicString* text)
{
    const std::string value = TorvicStringToUtf8(text);
    const size_t slash = value.find('/');
    const std::string host = value.substr(0, slash);
    size_t labels = 0;
    size_t start = 0;
    while (start <= host.size())
    {
        const size_t dot = host.find('.', start);
        const size_t end = dot == std::string::npos ? host.size() : dot;
        // An empty label fails the text: "a..b", "./x" and "example.com." are not taken for hosts.
        if (end == start)
            return false;
        for (size_t i = start; i < end; ++i)
            if (!IsWordCharacter(host[i]))
                return false;
        ++labels;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    // "localhost/x" has one label and is refused, "example.com/x" has two and passes.
    // "example.com:80" has failed before this, since ':' is no word character.
    return labels >= 2;
}

TorvicString* WebRequestUtils::NormalizeUrl(TorvicString* targetUrl, TorvicString* localUrl)
{
    // The base is parsed first, so a malformed localUrl raises even when the target turns out to
    // be absolute.
    System::Uri* local = NewUri();
    local->Construct(localUrl);
    if (targetUrl == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentNullException>(), "targetUrl");
    const std::string target = TorvicStringToUtf8(targetUrl);
    if (!target.empty() && target[0] == '/')
        return BuildUrlText(Resolve(local, targetUrl), targetUrl, true);
    if (IsDomainWithoutScheme(targetUrl))
    {
        System::Uri* uri = NewUri();
        uri->Construct(NewString(TorvicStringToUtf8(local->get_Scheme()) + kSchemeSeparator + target));
        return BuildUrlText(uri, targetUrl, true);
    }
    // Keeps the absolute parse's exception while resolution is tried. It stays empty for texts
    // starting with '.', which skip that parse and go straight to the base.
    std::optional<TorvicManagedException> firstFailure;
    System::Uri* uri = nullptr;
    if (target.empty() || target[0] != '.')
    {
        try
        {
            uri = NewUri();
            uri->Construct(targetUrl);
        }
        catch (const TorvicManagedException& e)
        {
            // Only a format failure means that the text may still be relative; other exceptions
            // leave at once.
            if (!e.IsInstanceOf(TorvicClassOf<System::UriFormatException>()))
                throw;
            firstFailure.emplace(e);
            uri = nullptr;
        }
    }
    if (uri != nullptr)
        return BuildUrlText(uri, targetUrl, false);
    try
    {
        uri = Resolve(local, targetUrl);
    }
    catch (const TorvicManagedException&)
    {
        // The absolute parse's failure says more than the resolution's.
        if (!firstFailure)
            throw;
        throw TorvicManagedException(*firstFailure);
    }
    return BuildUrlText(uri, targetUrl, true);
}

TorvicString* WebRequestUtils::BuildUrlText(System::Uri* targetUri, TorvicString* targetUrl, bool prependProtocol)
{
    const std::string target = TorvicStringToUtf8(targetUrl);
    if (StartsWithIgnoringCase(target, kFileScheme))
    {
        // A file URL that names another machine has to keep its host, which the text rebuilt below
        // from the path alone would lose.
        if (!targetUri->get_IsLoopback())
            return targetUri->get_AbsoluteUri();
        std::string path = TorvicStringToUtf8(targetUri->get_AbsolutePath());
        if (path.find('%') != std::string::npos)
            path = TorvicStringToUtf8(System::Uri::UnescapeDataString(NewString(path)));
        if (path.empty() || path[0] != '/')
            path.insert(0, "/");
        return NewString(kFileScheme + path);
    }
    if (target.find('%') != std::string::npos)
        return targetUri->get_AbsoluteUri();
    const std::string scheme = TorvicStringToUtf8(targetUri->get_Scheme());
    if (!prependProtocol && target.size() > scheme.size() + 1 && target[scheme.size() + 1] != '/')
    {
        const std::string path = TorvicStringToUtf8(targetUri->get_AbsolutePath());
        if (scheme == "mailto")
            return NewString(scheme + ":" + TorvicStringToUtf8(System::Uri::UnescapeDataString(NewString(path))));
        return NewString(scheme + ":" + path + TorvicStringToUtf8(targetUri->m_Query) +
                         TorvicStringToUtf8(targetUri->m_Fragment));
    }
    return targetUri->get_AbsoluteUri();
}

TorvicString* WebRequestUtils::RedirectTo(TorvicString* baseUri, TorvicString* redirectUri)
{
    if (redirectUri == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentNullException>(), "redirectUri");
    const std::string redirect = TorvicStringToUtf8(redirectUri);
    System::Uri* target = NewUri();
    // A leading '/' is declared relative because on Unix-like platforms such a text can also parse
    // as an absolute file path.
    target->Construct(redirectUri, !redirect.empty() && redirect[0] == '/' ? System::UriKind::Relative
                                                                           : System::UriKind::RelativeOrAbsolute);
    if (target->get_IsAbsoluteUri())
        return target->get_AbsoluteUri();
    // The base is parsed only now, so an absolute target works whatever baseUri holds.
    System::Uri* base = NewUri();
    base->Construct(baseUri);
    System::Uri* resolved = NewUri();
    resolved->Construct(base, target);
    return resolved->get_AbsoluteUri();
}

TORVIC_CLASS(VorunEngine::kVorunWebRequestAssembly, WebRequestUtils, System::Object, "VorunEngineInternal",
             "WebRequestUtils", VorunEngine::kVorunWebRequestStaticClass)
{
    Method<&WebRequestUtils::NormalizeUrl>("NormalizeUrl");
    Method<&WebRequestUtils::BuildUrlText>("BuildUrlText", kTorvicMethodPrivate);
    Method<&WebRequestUtils::RedirectTo>("RedirectTo");
    Method<&WebRequestUtils::IsDomainWithoutScheme>("IsDomainWithoutScheme", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngineInternal

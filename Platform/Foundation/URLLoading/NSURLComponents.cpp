#include "Platform/Foundation/URLLoading/NSURLComponents.h"

#include <cctype>
#include <charconv>

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

namespace
{
bool ValidScheme(const std::string& scheme)
{
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0])))
        return false;
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

bool ParseAuthority(const std::string& authority, NSURLComponents& url)
{
    std::string hostPort = authority;
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
    {
        const std::string userInfo = authority.substr(0, at);
        hostPort = authority.substr(at + 1);
        const size_t colon = userInfo.find(':');
        url.user = userInfo.substr(0, colon);
        if (colon != std::string::npos)
            url.password = userInfo.substr(colon + 1);
    }
    size_t portStart = std::string::npos;
    if (!hostPort.empty() && hostPort[0] == '[')
    {
        const size_t close = hostPort.find(']');
        if (close == std::string::npos)
            return false;
        url.host = hostPort.substr(0, close + 1);
        if (close + 1 < hostPort.size())
        {
            if (hostPort[close + 1] != ':')
                return false;
            portStart = close + 2;
        }
    }
    else
    {
        const size_t colon = hostPort.rfind(':');
        url.host = hostPort.substr(0, colon);
        if (colon != std::string::npos)
            portStart = colon + 1;
    }
    if (portStart == std::string::npos || portStart == hostPort.size())
        return true;
    int32_t port = 0;
    const char* begin = hostPort.data() + portStart;
    const char* end = hostPort.data() + hostPort.size();
    const auto [next, error] = std::from_chars(begin, end, port);
    if (error != std::errc() || next != end || port < 0 || port > 65535 || *begin == '-' || *begin == '+')
        return false;
    url.port = port;
    return true;
}

// RFC 3986's removal of "." and ".." segments.
std::string RemoveDotSegments(const std::string& path)
{
    std::string input = path;
    std::string output;
    while (!input.empty())
    {
        if (input.rfind("../", 0) == 0)
            input.erase(0, 3);
        else if (input.rfind("./", 0) == 0 || input.rfind("/./", 0) == 0)
            input.erase(0, 2);
        else if (input == "/.")
            input = "/";
        else if (input.rfind("/../", 0) == 0 || input == "/..")
        {
            input = input == "/.." ? "/" : input.substr(3);
            const size_t slash = output.rfind('/');
            output.erase(slash == std::string::npos ? 0 : slash);
        }
        else if (input == "." || input == "..")
            input.clear();
        else
        {
            const size_t next = input.find('/', 1);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

void SplitPathQueryFragment(std::string rest, NSURLComponents& url)
{
    const size_t hash = rest.find('#');
    if (hash != std::string::npos)
    {
        url.fragment = rest.substr(hash + 1);
        rest.erase(hash);
    }
    const size_t question = rest.find('?');
    if (question != std::string::npos)
    {
        url.query = rest.substr(question + 1);
        rest.erase(question);
    }
    url.path = rest;
}
} // namespace

std::optional<NSURLComponents> NSURLComponents::FromString(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    NSURLComponents url;
    url.scheme = text.substr(0, colon);
    if (!ValidScheme(url.scheme))
        return std::nullopt;
    std::string rest = text.substr(colon + 1);
    if (rest.rfind("//", 0) == 0)
    {
        const size_t end = rest.find_first_of("/?#", 2);
        if (!ParseAuthority(rest.substr(2, end == std::string::npos ? std::string::npos : end - 2), url))
            return std::nullopt;
        rest = end == std::string::npos ? std::string() : rest.substr(end);
    }
    SplitPathQueryFragment(rest, url);
    return url;
}

std::string NSURLComponents::String() const
{
    std::string text = scheme + ":";
    if (!host.empty() || user || port >= 0)
    {
        text += "//";
        if (user)
        {
            text += *user;
            if (password)
                text += ":" + *password;
            text += "@";
        }
        text += host;
        if (port >= 0)
            text += ":" + std::to_string(port);
    }
    text += path;
    if (query)
        text += "?" + *query;
    if (fragment)
        text += "#" + *fragment;
    return text;
}

int32_t NSURLComponents::EffectivePort() const
{
    if (port >= 0)
        return port;
    if (EqualsIgnoringCase(scheme, "http"))
        return 80;
    if (EqualsIgnoringCase(scheme, "https"))
        return 443;
    return -1;
}

std::string NSURLComponents::PathAndQuery() const
{
    std::string target = path.empty() ? "/" : path;
    if (query)
        target += "?" + *query;
    return target;
}

NSURLComponents NSURLComponents::Resolve(const std::string& reference) const
{
    if (std::optional<NSURLComponents> absolute = FromString(reference))
    {
        absolute->path = RemoveDotSegments(absolute->path);
        return *absolute;
    }
    NSURLComponents target;
    target.scheme = scheme;
    if (reference.rfind("//", 0) == 0)
    {
        if (std::optional<NSURLComponents> network = FromString(scheme + ":" + reference))
            return *network;
    }
    target.user = user;
    target.password = password;
    target.host = host;
    target.port = port;
    NSURLComponents relative;
    SplitPathQueryFragment(reference, relative);
    if (relative.path.empty())
    {
        target.path = path;
        target.query = relative.query ? relative.query : query;
    }
    else
    {
        if (relative.path[0] == '/')
            target.path = RemoveDotSegments(relative.path);
        else
        {
            const size_t slash = path.rfind('/');
            const std::string base = slash == std::string::npos ? "/" : path.substr(0, slash + 1);
            target.path = RemoveDotSegments(base + relative.path);
        }
        target.query = relative.query;
    }
    target.fragment = relative.fragment;
    return target;
}

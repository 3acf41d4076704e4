#pragma once
// A URL taken apart: scheme, user information, host, port, path, query and fragment, and put
// together again from those parts. Only hierarchical URLs ("scheme://authority/path") have an
// authority; a host in brackets is an IPv6 address. Any thread.
#include <cstdint>
#include <optional>
#include <string>

struct NSURLComponents
{
    std::string scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::string host;
    // -1 when the URL gives none.
    int32_t port = -1;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // Empty for a text without a scheme or with an authority that does not parse (a port that is
    // not a number from 0 to 65535, an unclosed bracket).
    static std::optional<NSURLComponents> FromString(const std::string& text);
    std::string String() const;
    // The port the URL names, else the scheme's own (80 for http, 443 for https; -1 for others).
    int32_t EffectivePort() const;
    // The path and query as a request line names them ("/" for an empty path).
    std::string PathAndQuery() const;
    // The URL a reference (absolute, network-path, absolute-path or relative) names from this one.
    NSURLComponents Resolve(const std::string& reference) const;
};

// Whether two texts are equal ignoring the letter case of ASCII letters.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

#pragma once
// A URL request (method, URL, header fields, a body given whole or as a stream, cache policy and
// time-out) and the HTTP response to one. Header names keep their letter case; lookups ignore it.
#include "Platform/Foundation/URLLoading/CFStreamBoundPair.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum NSURLRequestCachePolicy : uint32_t
{
    NSURLRequestUseProtocolCachePolicy = 0,
    NSURLRequestReloadIgnoringLocalCacheData = 1,
};

class NSHTTPHeaderFields
{
  public:
    // Replaces a field of the same name (any letter case), else adds it.
    void Set(const std::string& name, const std::string& value);
    void Remove(const std::string& name);
    const std::string* Find(const std::string& name) const;
    const std::vector<std::pair<std::string, std::string>>& All() const { return m_Fields; }

  private:
    std::vector<std::pair<std::string, std::string>> m_Fields;
};

struct NSMutableURLRequest
{
    std::string url;
    std::string httpMethod = "GET";
    NSHTTPHeaderFields headers;
    std::optional<std::vector<uint8_t>> httpBody;
    std::shared_ptr<NSInputStream> httpBodyStream;
    NSURLRequestCachePolicy cachePolicy = NSURLRequestUseProtocolCachePolicy;
    // Seconds the connection may wait for the server at any one step.
    double timeoutInterval = 60.0;
};

struct NSHTTPURLResponse
{
    std::string url;
    int64_t statusCode = 0;
    // Null for a response made without one.
    std::optional<std::string> httpVersion;
    NSHTTPHeaderFields headers;
    // -1 when the response announces no length.
    int64_t expectedContentLength = -1;
};

#pragma once
// One REST endpoint at a time: a URL, request headers and an optional body; one request per Get
// or Post, its response streamed into a RestDownloader.
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>

class RestDownloader;

class IRestClient
{
  public:
    virtual void SetUrl(const char* url) = 0;
    // The bytes stay the caller's until the next request is made, which copies them.
    virtual void SetUploadData(const void* bytes, size_t size) = 0;
    virtual void Reset() = 0;
    virtual bool Get() = 0;
    virtual bool Post() = 0;
    virtual bool IsDone() const = 0;
    virtual void Abort() = 0;
    virtual bool IsBusy() const { return false; }
    virtual void Update() {}
    // The last response's status, 0 without one.
    virtual int64_t GetResponseCode() = 0;
    virtual void SetDownloader(RestDownloader* downloader) = 0;
    // Adds or replaces the header.
    virtual void SetRequestHeader(const char* name, const char* value) = 0;
    // Null when absent.
    virtual const EngineString* GetRequestHeader(const char* name) const = 0;
    // The name as given, else in upper case; false when neither is present.
    virtual bool GetResponseHeader(const char* name, EngineString& value) = 0;
    virtual ~IRestClient() = default;
};

#pragma once
// Told by a session container about its downloads (main thread) and file reads (scheduler thread).
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class ICloudServiceHandlerListener
{
  public:
    virtual void OnDownloadFinished(const EngineString& name, const EngineString& etag, bool changed,
                                    int64_t responseCode) = 0;
    virtual void OnFileRead(const EngineString& name, const EngineString& contents, bool success) = 0;
    virtual ~ICloudServiceHandlerListener() = default;
};

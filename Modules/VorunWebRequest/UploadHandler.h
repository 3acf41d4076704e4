#pragma once
// Where a request's body comes from. Reference counted like DownloadHandler. The transport
// reads it on its own threads, whole (GetRemainingSize, ReadData) or in chunks (GetNextChunk,
// ConsumeData); Rewind starts it over for each transmission.
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

#include <atomic>
#include <cstdint>

class UploadHandler : public ThreadSharedObject<UploadHandler>
{
  public:
    // ReadData's answer when the handler holds no data at all.
    static constexpr uint64_t kNoData = 0xFFFFFFFFu;

    UploadHandler();
    virtual ~UploadHandler();

    // Binds the managed wrapper by a weak handle, first unbinding the one bound; null unbinds.
    void SetManagedObject(ScriptingObjectPtr object);
    ScriptingObjectPtr GetManagedObject() const { return m_ManagedBinding.Resolve(); }
    virtual void OnDetachManagedObject(ScriptingObjectPtr /*object*/) {}
    virtual void OnAttachManagedObject(ScriptingObjectPtr /*object*/) {}

    virtual void Rewind() = 0;
    // Bytes copied: at most size * count, 0 at the end, kNoData when there is no data.
    virtual uint64_t ReadData(void* destination, uint64_t size, uint64_t count) = 0;
    // The bytes at the position, `length` cut to what remains; null and 0 when none remain.
    virtual const void* GetNextChunk(uint64_t& length) = 0;
    virtual void ConsumeData(uint64_t count) = 0;
    virtual uint64_t GetRemainingSize() const = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual uint64_t GetUploadedBytes() const = 0;
    virtual float GetProgress() const = 0;
    virtual void OnBytesSent(uint64_t /*total*/) {}

    void SetContentType(const char* contentType) { m_ContentType.assign(contentType); }
    const EngineString& GetContentType() const { return m_ContentType; }

  private:
    ScriptingGCHandle m_ManagedBinding;
    EngineString m_ContentType;
};

#pragma once
// What the analytics client keeps between runs, as one JSON object: the configuration's ETag,
// the device description's hash, whether the app was installed, the engine and app versions of
// the last report, and the custom-event counters. Loaded and saved by the client on the
// scheduler thread and read on the main thread, so every access takes the object's lock.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <mutex>

class JsonDocumentRead;
class JsonDocumentWrite;

class BasePersistentValues
{
  public:
    BasePersistentValues() = default;
    BasePersistentValues(const BasePersistentValues&) = delete;
    BasePersistentValues& operator=(const BasePersistentValues&) = delete;
    virtual ~BasePersistentValues() = default;

    // Empties the ETag and zeroes every number and flag.
    virtual void Reset();
    // Members read by name; absent ones keep their values. Each operation takes the lock, which
    // the derived class's operations hold around the base's.
    virtual void Read(JsonDocumentRead& reader);
    virtual void Write(JsonDocumentWrite& writer);

    // The compact JSON text.
    EngineString ToJsonText();
    // False (nothing changes) when the text is not a JSON object.
    bool ReadJsonText(const EngineString& text);

    EngineString GetConfigEtag() const;
    void SetConfigEtag(const EngineString& etag);
    uint32_t GetAppInfoHash() const;
    void SetAppInfoHash(uint32_t hash);
    bool GetAppInstalled() const;
    void SetAppInstalled(bool installed);
    EngineString GetEngineVersion() const;
    void SetEngineVersion(const EngineString& version);
    EngineString GetAppVersion() const;
    void SetAppVersion(const EngineString& version);

  protected:
    mutable std::recursive_mutex m_Lock;

  private:
    EngineString m_ConfigEtag;
    uint32_t m_AppInfoHash = 0;
    bool m_AppInstalled = false;
    EngineString m_EngineVersion;
    EngineString m_AppVersion;
};

class PersistentValues : public BasePersistentValues
{
  public:
    void Reset() override;
    void Read(JsonDocumentRead& reader) override;
    void Write(JsonDocumentWrite& writer) override;

    uint64_t GetCustomEventTime() const;
    uint32_t GetCustomEventCount() const;

  private:
    uint64_t m_CustomEventTime = 0;
    uint32_t m_CustomEventCount = 0;
};

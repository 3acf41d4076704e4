#pragma once
// An upload handler over a private copy of a fixed block of bytes.
#include "Modules/VorunWebRequest/UploadHandler.h"
#include "Runtime/Allocator/dynamic_array.h"

class UploadHandlerRaw : public UploadHandler
{
  public:
    // Count 1, under label WebRequest; copies the bytes. None gives an empty body, which
    // ReadData ends at once (0) rather than answering kNoData. Bound to the managed wrapper when
    // one is given.
    static UploadHandlerRaw* Create(const void* bytes, size_t count, ScriptingObjectPtr wrapper = nullptr);

    void Rewind() override { m_Position = 0; }
    uint64_t ReadData(void* destination, uint64_t size, uint64_t count) override;
    const void* GetNextChunk(uint64_t& length) override;
    void ConsumeData(uint64_t count) override;
    uint64_t GetRemainingSize() const override;
    const uint8_t* GetData() const override { return m_Data.empty() ? nullptr : m_Data.data(); }
    uint64_t GetUploadedBytes() const override { return m_Position; }
    float GetProgress() const override;

  private:
    UploadHandlerRaw();

    dynamic_array<uint8_t> m_Data;
    uint64_t m_Position = 0;
};

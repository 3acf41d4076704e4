#pragma once
// The body of a REST request: its own copy of the bytes, read by the transport whole or in chunks.
#include "Modules/VorunWebRequest/UploadHandler.h"

#include <cstddef>
#include <cstdint>

class WebRequestUploadHandler final : public UploadHandler
{
  public:
    // One reference, the caller's; allocated under label WebRequest.
    static WebRequestUploadHandler* Create(const void* bytes, size_t size, const char* contentType);

    void Rewind() override { m_Position = 0; }
    uint64_t ReadData(void* destination, uint64_t size, uint64_t count) override;
    const void* GetNextChunk(uint64_t& length) override;
    void ConsumeData(uint64_t count) override;
    uint64_t GetRemainingSize() const override { return m_Size - m_Position; }
    const uint8_t* GetData() const override { return m_Bytes; }
    uint64_t GetUploadedBytes() const override { return m_Position; }
    float GetProgress() const override;

  private:
    WebRequestUploadHandler() = default;
    ~WebRequestUploadHandler() override;

    uint8_t* m_Bytes = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
};

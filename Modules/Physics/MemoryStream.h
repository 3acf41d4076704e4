#pragma once
// The in-memory byte stream that carries cooked collision meshes: cooking writes into it, growing
// the buffer, and kit mesh creation reads back what was written. A stream over baked bytes reads
// those bytes; it owns them only when it allocated them itself. Used by one thread at a time.
#include "Platform/PhysX/PxIO.h"
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>

class MemoryStream final : public physx::PxOutputStream, public physx::PxInputStream
{
  public:
    // An empty owned stream that grows under the label.
    explicit MemoryStream(MemLabelId label);
    // A stream over the bytes, all of them counted as written; with null bytes it allocates
    // `size` zeroed bytes under the label and frees them with itself.
    MemoryStream(uint8_t* bytes, uint32_t size, MemLabelId label);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint32_t write(const void* source, uint32_t count) override;
    // Reads only what was written, never the slack beyond it.
    uint32_t read(void* destination, uint32_t count) override;

    const uint8_t* GetData() const { return m_Buffer; }
    uint32_t GetWrittenSize() const { return m_WrittenSize; }
    uint32_t GetCapacity() const { return m_Capacity; }

  private:
    bool m_Owned = true;
    MemLabelId m_Label;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WrittenSize = 0;
    uint32_t m_Capacity = 0;
    uint8_t* m_Buffer = nullptr;
};

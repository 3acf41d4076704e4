/*
 * Tests make textures with Make, act on them and then read the resulting device calls back with
 * Calls. The fixture keeps every object it made and takes them down in its destructor. The
 * functions after it cover pixel data in the other byte order, from raw 16-bit words up to a whole
 * stored texture.
 */
#pragma once
// Test-only: a fixture with a recording main device that makes textures and destroys them again.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/Graphics/Texture/TextureTestFuzzSeeds.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class TextureTest : public testing::Test
{
  protected:
    TextureTest() { GetGraphicsCaps().maxTextureSize = 16384; }
    // The body runs before any member is destroyed, so m_Device still takes the calls that cleanup
    // makes.
    ~TextureTest() override
    {
        // All objects are cleaned up before the first is destroyed. Some tests clean up their
        // texture themselves, so CleanupOnMainThread has to bear a second call.
        for (Object* object : m_Objects)
            object->CleanupOnMainThread();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
    }
    // The reference stays valid until the fixture is destroyed; the list stores pointers, so its
    // growth moves no object.
    template <typename T> T& Make()
    {
        Object* object = Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return *static_cast<T*>(object);
    }
    std::vector<RecordingGfxDevice::Call> Calls(const char* name) const { return m_Device->GetCallsNamed(name); }

    ScopedMainRecordingDevice m_Device;

  private:
    std::vector<Object*> m_Objects;
};

// 16 RGB565 pixels, and the bytes a writer of the other byte order stores for them.
inline const uint16_t kRGB565PixelWords[16] = {0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x0D0E, 0x0F10,
                                               0x1112, 0x1314, 0x1516, 0x1718, 0x191A, 0x1B1C, 0x1D1E, 0x1F20};
inline InMemoryTransfer::Bytes OtherByteOrderPixelBytes()
{
    InMemoryTransfer::Bytes bytes;
    for (const uint16_t word : kRGB565PixelWords)
    {
        // High byte first: 0x0102 is stored as 01 02, where a little-endian machine holds 02 01.
        bytes.push_back(uint8_t(word >> 8));
        bytes.push_back(uint8_t(word & 0xFF));
    }
    return bytes;
}

// Writes the texture as a writer of the other byte order would, and reads it back into `read`.
inline void ReadFromOtherByteOrder(Texture2D& texture, Texture2D& read)
{
    InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{texture});
    TypeTree tree;
    BuildTypeTreeForObject(texture, tree, 0);
    // The callback swaps the pixels in pairs of bytes, so this helper suits formats made of 16-bit
    // words.
    const size_t end = InMemoryTransfer::SwapStoredValues(tree.Root(), bytes, 0,
                                                          [](const TypeTreeIterator& array, uint8_t* data, size_t count)
                                                          {
                                                              if (std::strcmp(array.GetName(), "image data") == 0)
                                                                  for (size_t i = 0; i + 1 < count; i += 2)
                                                                      std::swap(data[i], data[i + 1]);
                                                          });
    // The walk along the type tree has to end exactly at the end of the stream, or some values
    // were not swapped.
    EXPECT_EQ(end, bytes.size());
    bool failed = true;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, kTransferOptionSwapEndian, &failed);
    EXPECT_FALSE(failed);
}

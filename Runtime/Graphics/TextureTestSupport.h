#pragma once
// Test-only: a fixture with a recording main device that makes textures and destroys them again.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The texture fuzz target's first byte: bit 0 the checked read, bit 1 the other byte order, bits
// 4-6 the class read.
enum TextureSeedClass : uint8_t
{
    kTextureSeedTexture2D = 0x00,
    kTextureSeedCubemap = 0x10,
    kTextureSeedTexture2DArray = 0x20,
    kTextureSeedTexture3D = 0x30,
    kTextureSeedCubemapArray = 0x40,
};

// With VORUN_FUZZ_SEED_DIRECTORY set, stored textures also become seeds of the texture fuzz
// target (mode byte first).
inline void WriteTextureSeed(const std::string& name, uint8_t mode, const TransferTest::Bytes& bytes)
{
    if (const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
    {
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.put(static_cast<char>(mode));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

class TextureTest : public testing::Test
{
  protected:
    TextureTest() { GetGraphicsCaps().maxTextureSize = 16384; }
    ~TextureTest() override
    {
        for (Object* object : m_Objects)
            object->CleanupOnMainThread();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
    }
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

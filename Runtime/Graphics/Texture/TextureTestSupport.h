#pragma once
// Test-only: a fixture with a recording main device that makes textures and destroys them again.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/Graphics/Texture/TextureTestFuzzSeeds.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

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

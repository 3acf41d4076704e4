#pragma once
// Lights on game objects with a transform; cookie textures of any size and dimension. Every
// object made is destroyed after the test, and the halo list and registry start empty.
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Lighting/Light.h"

#include <gtest/gtest.h>

#include <vector>

class LightTestCookie : public Texture
{
    DECLARE_OBJECT_CLASS(LightTestCookie)
  public:
    LightTestCookie(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    int32_t GetGPUWidth() const override { return gpuWidth != 0 ? gpuWidth : width; }
    int32_t GetGPUHeight() const override { return gpuHeight != 0 ? gpuHeight : height; }
    int32_t GetDataWidth() const override { return width; }
    int32_t GetDataHeight() const override { return height; }
    int32_t GetDimension() const override { return dimension; }
    int32_t GetTextureID() const override { return boundID != 0 ? boundID : GetInstanceTextureID(); }
    int32_t GetUsageMode() const override { return usageMode; }
    void SetTexelSizeForTest(float x, float y) { SetTexelSize(x, y); }

    int32_t width = 64;
    int32_t height = 64;
    int32_t gpuWidth = 0;
    int32_t gpuHeight = 0;
    int32_t dimension = 2;
    int32_t boundID = 0;
    int32_t usageMode = 0;
};

class LightTest : public testing::Test
{
  protected:
    void TearDown() override;

    template <typename T> T& Produce()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }
    // A reset light on an active game object with a transform at `position`; enabled lights are
    // registered.
    Light& MakeLight(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f), bool active = true);
    LightTestCookie& MakeCookie(int32_t width, int32_t height, int32_t dimension);

    std::vector<InstanceID> m_Made;
};

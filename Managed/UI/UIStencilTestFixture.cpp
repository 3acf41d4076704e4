/*
 * Sets up and takes down a recording graphics device around each test and builds small shaders and
 * materials for it. SetUp installs the device creators before the device is made, and TearDown
 * undoes the work in roughly the reverse order. Shaders are tracked here, while materials are
 * listed in the inherited m_Made.
 */
#include "Managed/UI/UIStencilTestFixture.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Utilities/BootConfigData.h"

namespace
{
namespace Api = Managed::VorunEngine;
namespace Stencil = Api::UI;

const GfxDeviceRenderer kRenderers[] = {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererMetal};
} // namespace

// The creators must be in place before CreateGfxDevice, or it would not find the recording device.
// The assertion ends the set-up when no device comes back, before the base fixture builds on it.
void StencilTest::SetUp()
{
    for (GfxDeviceRenderer renderer : kRenderers)
        SetRealGfxDeviceCreator(renderer, &RecordingGfxDevice::CreateForRenderer);
    GetBootConfigData().Set("force-gfx-direct", "");
    ASSERT_NE(CreateGfxDevice(3), nullptr);
    GraphicTest::SetUp();
}

// Cached copies go first, since the static cache outlives a test and would carry entries into the
// next one. Shaders are destroyed after the base fixture's teardown and before the device.
void StencilTest::TearDown()
{
    Stencil::StencilMaterialCache::ReleaseAll();
    GraphicTest::TearDown();
    for (Shader* shader : m_Shaders)
        ShaderTest::DestroyShader(shader);
    DestroyGfxDevice();
    for (GfxDeviceRenderer renderer : kRenderers)
        SetRealGfxDeviceCreator(renderer, nullptr);
    GetBootConfigData().Clear();
}

// The properties must be in the parsed shader before BuildShader, as the finished shader is what
// the material is created from. The result is the managed wrapper; the native material stays
// reachable through NativeOf.
Api::Material* StencilTest::MaterialWith(const char* name, std::vector<const char*> properties)
{
    SerializedShader parsed =
        ShaderTest::ShaderOf(name, {ShaderTest::SubShaderOf({ShaderTest::NormalPass("P", nullptr)})});
    for (const char* property : properties)
    {
        SerializedProperty prop;
        prop.m_Name = property;
        prop.m_Type = 2;
        parsed.m_PropInfo.m_Props.push_back(prop);
    }
    Shader* shader = ShaderTest::BuildShader(parsed);
    m_Shaders.push_back(shader);
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetName(name);
    m_Made.push_back(material->GetInstanceID());
    return WrapperOf<Api::Material>(*material);
}

Api::Material* StencilTest::StencilMaterial(bool alphaClip)
{
    std::vector<const char*> properties = {Stencil::kStencilRefProperty,       Stencil::kStencilOpProperty,
                                           Stencil::kStencilCompareProperty,   Stencil::kStencilReadMaskProperty,
                                           Stencil::kStencilWriteMaskProperty, Stencil::kColorWriteMaskProperty};
    if (alphaClip)
        properties.push_back(Stencil::kUseAlphaClipProperty);
    return MaterialWith("UI/Test", properties);
}

float StencilTest::Value(Api::Material* material, const char* property) { return Value(NativeOf(material), property); }

// Settings written with SetInt are read back as floats, which is exact for the small integers used
// in the tests, so they can be compared with ==.
float StencilTest::Value(Material& material, const char* property)
{
    return material.GetFloat(ShaderTest::Name(property));
}

#pragma once
// Test-only: graphics on real objects over materials of shaders built for the test, with or without
// the UI stencil properties, on a recording device; the stencil settings read back from the
// materials the canvas renderers were given.
#include "Managed/UI/UIGraphicTestFixture.h"
#include "Managed/UI/UIStencilMaterialCache.h"
#include "Runtime/Shaders/Material/Material.h"

#include <vector>

class Shader;

class StencilTest : public GraphicTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A material of a new shader with one pass and the given properties.
    Managed::VorunEngine::Material* MaterialWith(const char* name, std::vector<const char*> properties);
    // The six stencil properties and, when asked, the alpha-clip one.
    Managed::VorunEngine::Material* StencilMaterial(bool alphaClip = true);
    using GraphicTest::NativeOf;
    static Material& NativeOf(Managed::VorunEngine::Material* material)
    {
        return *static_cast<Material*>(material->m_CachedPtr);
    }
    static float Value(Managed::VorunEngine::Material* material, const char* property);
    static float Value(Material& material, const char* property);
    static int32_t Entries() { return Managed::VorunEngine::UI::StencilMaterialCache::entries->get_Count(); }

  private:
    std::vector<Shader*> m_Shaders;
};

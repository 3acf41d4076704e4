// The object model for the command-buffer tests: textures, render textures, meshes, mesh
// renderers, shaders and materials.
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <gtest/gtest.h>

namespace
{
// GoogleTest runs SetUp once before the first test of the program and TearDown after the last, so
// the tests share one runtime.
class CommandBufferEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The callback adds the classes these tests create to the registry it is handed.
        StartRendererTestRuntime(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterRenderTextureClasses(registry);
                RegisterMeshClass(registry);
                RegisterMeshFilterClass(registry);
                RegisterMeshRendererClass(registry);
            });
    }
    void TearDown() override { StopRendererTestRuntime(); }
};
// Registered during static initialization; GoogleTest owns the object and deletes it.
testing::Environment* const g_CommandBufferEnvironment =
    testing::AddGlobalTestEnvironment(new CommandBufferEnvironment);
} // namespace

// The test executable's global set-up: the engine's classes, the script classes, the input and
// resource managers, the mesh and the behaviour test classes registered and initialised as engine
// start-up does.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Misc/PreloadManager/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <gtest/gtest.h>

namespace
{
// Brings the object model up once for the whole test run, so the tests of this executable share
// one type registry and must leave it usable for one another.
class ExportTestEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The classes are registered in a callback that runs as part of the start-up, not after
        // it. Classes that only some tests need can come from a hook instead, as
        // GUILayerBindingsTests.cpp does for the GUI classes.
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterMonoScriptClass(registry);
                RegisterMonoBehaviourClass(registry);
                RegisterResourceManagerClass(registry);
                REGISTER_CLASS(InputManager);
                RegisterMeshClass(registry);
                RegisterCameraClass(registry);
                RegisterRenderSettingsClass(registry);
                RegisterShaderClasses(registry);
                RegisterMaterialClasses(registry);
                RegisterRendererClass(registry);
                RegisterMeshFilterClass(registry);
                RegisterMeshRendererClass(registry);
                RegisterTextureClasses(registry);
                RegisterMonoBehaviourTestClasses(registry);
                REGISTER_CLASS(QualitySettings);
            });
    }
    // GoogleTest calls this after the last test, when fixtures have already been torn down.
    void TearDown() override { CleanupObjectModel(); }
};
// GoogleTest must know its environments before the tests run, so the registration is done by the
// initialiser of a namespace-scope variable. GoogleTest owns the environment and deletes it;
// nothing else may delete it through this pointer.
testing::Environment* const g_ExportTestEnvironment = testing::AddGlobalTestEnvironment(new ExportTestEnvironment);
} // namespace

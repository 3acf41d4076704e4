// The object model the writer's tests produce their classes in (the engine's start-up list and
// the global settings managers, as the command has them) and
// the read manager the serialized-file reader reads through.
#include "Modules/Audio/Public/AudioClasses.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Modules/UI/Canvas/UICanvasClasses.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Misc/PlayerSettings/GlobalSettingsClasses.h"
#include "Runtime/Shaders/Material/Material.h"

#include <gtest/gtest.h>

namespace
{
class DataWriterObjectModel : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterGlobalSettingsClasses(registry);
                RegisterMeshClass(registry);
                RegisterMeshFilterClass(registry);
                RegisterMeshRendererClass(registry);
                RegisterSpriteClass(registry);
                RegisterLightmapSettingsClasses(registry);
                RegisterCameraClass(registry);
                RegisterMaterialClasses(registry);
                RegisterLightClass(registry);
                RegisterRenderSettingsClass(registry);
                RegisterLightProbesClasses(registry);
                RegisterAudioClasses(registry);
                RegisterAnimationAssetClasses(registry);
                RegisterUICanvasClasses(registry);
                RegisterFontClass(registry);
                RegisterTextMeshClass(registry);
                RegisterParticleSystemClass(registry);
                RegisterParticleSystemRendererClass(registry);
            });
        CreateAsyncReadManager();
    }
    void TearDown() override
    {
        DestroyAsyncReadManager();
        CleanupObjectModel();
    }
};
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new DataWriterObjectModel);
} // namespace

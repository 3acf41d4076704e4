#include "Runtime/Misc/PlayerSettings/GlobalSettingsClasses.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

void RegisterGlobalSettingsClasses(TypeRegistry& registry)
{
    REGISTER_CLASS(PlayerSettings);
    REGISTER_CLASS(InputManager);
    REGISTER_CLASS(GraphicsSettings);
    REGISTER_CLASS(QualitySettings);
    // The texture classes whose limits the quality levels set.
    RegisterTextureClasses(registry);
    RegisterRenderTextureClasses(registry);
    // The script mapper and the shader asset it names.
    RegisterShaderClasses(registry);
}

#include "Runtime/Misc/GlobalSettingsClasses.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Shader.h"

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

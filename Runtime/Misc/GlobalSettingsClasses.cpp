#include "Runtime/Misc/GlobalSettingsClasses.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Shaders/Shader.h"

void RegisterGlobalSettingsClasses(TypeRegistry& registry)
{
    REGISTER_CLASS(PlayerSettings);
    REGISTER_CLASS(InputManager);
    // The quality levels and the texture classes whose limits they set.
    RegisterTextureClasses(registry);
    RegisterQualitySettingsClass(registry);
    // The script mapper and the shader asset it names.
    RegisterShaderClasses(registry);
}

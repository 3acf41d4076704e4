#include "Modules/GameCenter/GameCenterUserImage.h"

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace GameCenter
{
ScriptingObjectPtr CreateBlankUserImage()
{
    constexpr int32_t kBlankImageSize = 76;
    Texture2D* texture = NewTexture2DObject(kTextureCreatedFromCode, kMemBaseObject);
    texture->InitTexture(kBlankImageSize, kBlankImageSize, kTexFormatARGB32, 0, 1, -1, 0);
    return ScriptingWrapperForObject(texture);
}
} // namespace GameCenter

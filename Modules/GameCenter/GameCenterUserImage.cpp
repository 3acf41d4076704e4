/*
 * Makes the textures that stand for player and achievement images. The blank and the decoded path
 * both create theirs through NewUserImageTexture and wrap it for scripts, and TextureFromPhoto
 * chooses between them.
 */
#include "Modules/GameCenter/GameCenterUserImage.h"

#include "Modules/ImageConversion/LoadImage.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace GameCenter
{
namespace
{
// Creates the texture object and reports through initialised whether its storage was set up; the
// object is returned either way.
Texture2D* NewUserImageTexture(int32_t width, int32_t height, bool& initialised)
{
    Texture2D* texture = NewTexture2DObject(kTextureCreatedFromCode, kMemBaseObject);
    initialised = texture->InitTexture(width, height, kTexFormatARGB32, 0, 1, -1, 0);
    return texture;
}
} // namespace

ScriptingObjectPtr CreateBlankUserImage()
{
    constexpr int32_t kBlankImageSize = 76;
    bool initialised = false;
    return ScriptingWrapperForObject(NewUserImageTexture(kBlankImageSize, kBlankImageSize, initialised));
}

ScriptingObjectPtr TextureFromUIImage(const GKPhoto& image)
{
    bool initialised = false;
    Texture2D* texture = NewUserImageTexture(image.width, image.height, initialised);
    // Pixels are decoded only into a texture that was set up, but the wrapper is returned in both
    // cases.
    if (initialised)
        LoadImageIntoTexture(*texture, image.png.data(), image.png.size(), 0, false);
    return ScriptingWrapperForObject(texture);
}

// The layer's loads bring a photo whenever they report no error.
ScriptingObjectPtr TextureFromPhoto(const GKPhoto* photo, const GKError*)
{
    return photo != nullptr ? TextureFromUIImage(*photo) : CreateBlankUserImage();
}
} // namespace GameCenter

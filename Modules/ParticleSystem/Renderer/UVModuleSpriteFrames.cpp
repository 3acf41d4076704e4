/*
 * Turns the module's sprites into texture-coordinate frames and puts their texture on the
 * renderer's property block. BuildSpriteFrames is reached through the updater that
 * InstallUVModuleSpriteFrames sets, and works in two steps: the frame list first, then the
 * texture, depending on whether a usable sprite was found. The module's textureBound lasts between
 * calls and tells a block filled here from one that others set.
 */
#include "Modules/ParticleSystem/Renderer/UVModuleSpriteFrames.h"

#include "Modules/ParticleSystem/Modules/UVModule.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
const FastPropertyName& MainTexName()
{
    static const FastPropertyName s_MainTex("_MainTex");
    return s_MainTex;
}

const Sprite* ResolveSprite(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(Sprite::GetClassType()) ? static_cast<const Sprite*>(object) : nullptr;
}

// The sprite's texture, when it resolves and has texels.
const Texture* DrawableTexture(const SpriteRenderData& data)
{
    Object* object = data.texture != kInstanceIDNone ? ResolvePPtr(data.texture) : nullptr;
    if (object == nullptr || !object->Is(Texture::GetClassType()))
        return nullptr;
    const auto* texture = static_cast<const Texture*>(object);
    // Both sizes must be positive because BuildSpriteFrames divides by them.
    return texture->GetDataWidth() > 0 && texture->GetDataHeight() > 0 ? texture : nullptr;
}

void BuildSpriteFrames(UVModule& module, Renderer& renderer)
{
    // Stays null outside sprite mode, which leads to the clearing below while the old frames
    // remain.
    const Texture* firstTexture = nullptr;
    if (module.enabled && module.mode == UVModule::kModeSprites)
    {
        module.spriteFrames.resize_uninitialized(0);
        float firstWidth = 0.0f;
        // The block gets one texture, so once a usable sprite comes from another, every frame
        // becomes a copy of the first; the frame count stays.
        bool oneTexture = true;
        for (const SpriteData& entry : module.sprites)
        {
            const Sprite* sprite = ResolveSprite(entry.sprite);
            if (sprite == nullptr)
                continue;
            const SpriteRenderData& data = sprite->GetRenderData();
            const Texture* texture = DrawableTexture(data);
            const Rectf& rect = data.textureRect;
            // The negated comparisons reject NaN too. A skipped entry leaves no gap in the frames.
            if (texture == nullptr || !(rect.width > 0.0f) || !(rect.height > 0.0f))
                continue;
            if (firstTexture == nullptr)
            {
                firstTexture = texture;
                firstWidth = rect.width;
            }
            oneTexture &= texture == firstTexture;
            const float w = float(texture->GetDataWidth());
            const float h = float(texture->GetDataHeight());
            ParticleSpriteFrame frame;
            frame.minU = rect.x / w;
            frame.minV = rect.y / h;
            frame.maxU = (rect.x + rect.width) / w;
            frame.maxV = (rect.y + rect.height) / h;
            frame.pivotOffsetX = 0.5f - sprite->GetPivot().x;
            frame.pivotOffsetY = 0.5f - sprite->GetPivot().y;
            // Both sizes are relative to the first usable width, which keeps proportions: 32 x 16
            // after a 64 wide sprite gives 0.5 and 0.25.
            frame.sizeX = rect.width / firstWidth;
            frame.sizeY = rect.height / firstWidth;
            module.spriteFrames.push_back(frame);
        }
        if (firstTexture == nullptr)
        {
            // Leaves one default frame, so sprite mode does not end with an empty list.
            module.spriteFrames.resize_uninitialized(1);
            module.spriteFrames[0] = ParticleSpriteFrame{};
        }
        else if (!oneTexture)
            for (size_t i = 1; i < module.spriteFrames.size(); ++i)
                module.spriteFrames[i] = module.spriteFrames[0];
    }
    if (firstTexture != nullptr)
    {
        ShaderPropertySheet& block = renderer.GetWritablePropertyBlock();
        block.SetTextureWithID(MainTexName(), firstTexture->GetTextureID(), 2, 0);
        // Follows the texture change, so that the hash is taken from the block's new content.
        block.ComputeHash();
        module.textureBound = true;
        return;
    }
    if (module.textureBound)
    {
        // Drops the whole block, hence only when the texture was bound here.
        renderer.ClearPropertyBlock();
        module.textureBound = false;
    }
}
} // namespace

void InstallUVModuleSpriteFrames() { UVModule::SetSpriteFrameUpdater(&BuildSpriteFrames); }

// The native side of the managed VorunEngine.Sprite's data, VorunEngine.Sprites.DataUtility's
// texture-space values and VorunEngine.U2D.SpriteAtlasManager's registration. A null or
// destroyed sprite raises System.NullReferenceException. Main thread.
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteAtlasManager.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
// The render data's settings word: bit 0 packed, bit 1 rectangle packing.
constexpr uint32_t kSpritePacked = 1u << 0;
// Counts only together with the packed bit: GetTextureRect treats a word of 2, this bit alone,
// like an unpacked sprite.
constexpr uint32_t kSpritePackingRectangle = 1u << 1;

// The lookup raises for a null or destroyed wrapper, so the dereference needs no null check here
// or in the callers.
const Sprite& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<Sprite>(self); }

void GetRect(ScriptingObjectPtr self, Rectf* rect) { *rect = Self(self).GetRect(); }
ScriptingObjectPtr GetTexture(ScriptingObjectPtr self)
{
    // The render data names its texture by instance ID, so the wrapper is looked up on each call.
    return ScriptingWrapperForInstanceID(Self(self).GetRenderData().texture);
}
ScriptingObjectPtr GetAlphaTexture(ScriptingObjectPtr self)
{
    return ScriptingWrapperForInstanceID(Self(self).GetRenderData().alphaTexture);
}

// A tightly packed sprite has no rectangle of its own in the texture.
void GetTextureRect(ScriptingObjectPtr self, Rectf* rect)
{
    const SpriteRenderData& data = Self(self).GetRenderData();
    // Both bits are masked before the comparison, so other bits cannot change the answer. 1 raises
    // and so does 5 (5 & 3 = 1), while 0, 2 and 3 get the rectangle. The check stands before the
    // write to rect.
    if ((data.settingsRaw & (kSpritePacked | kSpritePackingRectangle)) == kSpritePacked)
        RaiseEngineException("Sprite is not rectangle-packed. TextureRect is invalid.");
    *rect = data.textureRect;
}

bool GetPacked(ScriptingObjectPtr self) { return (Self(self).GetRenderData().settingsRaw & kSpritePacked) != 0; }
void GetBorder(ScriptingObjectPtr self, Vector4f* border) { *border = Self(self).GetBorder(); }
float GetPixelsPerUnit(ScriptingObjectPtr self) { return Self(self).GetPixelsToUnits(); }

// The DataUtility calls get the sprite as an ordinary first argument, yet go through Self too, so
// a null sprite raises in the same way.
void GetInnerUV(ScriptingObjectPtr sprite, Vector4f* uv) { *uv = Self(sprite).GetInnerUV(); }
void GetOuterUV(ScriptingObjectPtr sprite, Vector4f* uv) { *uv = Self(sprite).GetOuterUV(); }
void GetPadding(ScriptingObjectPtr sprite, Vector4f* padding) { *padding = Self(sprite).GetPadding(); }
// The smallest size that still holds the borders: opposite sides are added, x with z for the width
// and y with w for the height. A border of (1, 2, 3, 4) gives (4, 6).
void GetMinSize(ScriptingObjectPtr sprite, Vector2f* size)
{
    const Vector4f& border = Self(sprite).GetBorder();
    *size = Vector2f(border.x + border.z, border.y + border.w);
}

void RegisterAtlas(ScriptingObjectPtr atlas)
{
    // Passes on the atlas's instance ID rather than its native object, and does nothing when there
    // is no manager.
    if (SpriteAtlasManager* manager = GetSpriteAtlasManager())
        manager->Register(GetInstanceIDFromScriptingWrapper(atlas));
}

// The cast drops each function's type, so the compiler cannot check parameters or result against
// the managed declaration. Change both sides together.
const InternalCallDefinition kSpriteCalls[] = {
    {"VorunEngine.Sprite::INTERNAL_get_rect", reinterpret_cast<const void*>(&GetRect)},
    {"VorunEngine.Sprite::get_texture", reinterpret_cast<const void*>(&GetTexture)},
    {"VorunEngine.Sprite::get_associatedAlphaSplitTexture", reinterpret_cast<const void*>(&GetAlphaTexture)},
    {"VorunEngine.Sprite::INTERNAL_get_textureRect", reinterpret_cast<const void*>(&GetTextureRect)},
    {"VorunEngine.Sprite::get_packed", reinterpret_cast<const void*>(&GetPacked)},
    {"VorunEngine.Sprite::INTERNAL_get_border", reinterpret_cast<const void*>(&GetBorder)},
    {"VorunEngine.Sprite::get_pixelsPerUnit", reinterpret_cast<const void*>(&GetPixelsPerUnit)},
    {"VorunEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV", reinterpret_cast<const void*>(&GetInnerUV)},
    {"VorunEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV", reinterpret_cast<const void*>(&GetOuterUV)},
    {"VorunEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding", reinterpret_cast<const void*>(&GetPadding)},
    {"VorunEngine.Sprites.DataUtility::Internal_GetMinSize", reinterpret_cast<const void*>(&GetMinSize)},
    {"VorunEngine.U2D.SpriteAtlasManager::Register", reinterpret_cast<const void*>(&RegisterAtlas)},
};
// Must stay below kSpriteCalls: namespace-scope objects of one source file are initialised in the
// order of their definitions.
const InternalCallTable g_SpriteCalls(0, kSpriteCalls, std::size(kSpriteCalls));
} // namespace

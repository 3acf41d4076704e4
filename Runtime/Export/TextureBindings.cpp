// The native side of the managed VorunEngine.Texture's sizes, sampler settings and texel size,
// and of VorunEngine.RenderTexture's stored size. A null or destroyed wrapper raises
// System.NullReferenceException. Main thread.
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
// Asks for the base class, so wrappers of derived textures such as Texture2D are accepted too.
Texture& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<Texture>(self); }

int32_t GetDataWidth(ScriptingObjectPtr self) { return Self(self).GetDataWidth(); }
int32_t GetDataHeight(ScriptingObjectPtr self) { return Self(self).GetDataHeight(); }
// Reads the U axis alone as the answer for the whole texture. Writing goes through the texture's
// own SetWrapMode rather than into the settings.
int32_t GetWrapMode(ScriptingObjectPtr self) { return Self(self).GetSettings().m_WrapU; }
void SetWrapMode(ScriptingObjectPtr self, int32_t mode) { Self(self).SetWrapMode(mode); }
void SetFilterMode(ScriptingObjectPtr self, int32_t mode) { Self(self).SetFilterMode(mode); }
void GetTexelSize(ScriptingObjectPtr self, Vector2f* size)
{
    // The wrapper is resolved once for both axes, and before size is written, so a raise leaves
    // the caller's value as it was.
    const Texture& texture = Self(self);
    *size = Vector2f(texture.GetTexelSizeX(), texture.GetTexelSizeY());
}

// Looks the wrapper up as a RenderTexture instead of using Self, because GetWidth is called on
// that class and not on Texture.
int32_t GetRenderTextureWidth(ScriptingObjectPtr self)
{
    return GetNativeObjectOrRaise<RenderTexture>(self)->GetWidth();
}
int32_t GetRenderTextureHeight(ScriptingObjectPtr self)
{
    return GetNativeObjectOrRaise<RenderTexture>(self)->GetHeight();
}

// One table serves two managed classes, so each name spells out its class in full.
const InternalCallDefinition kTextureCalls[] = {
    {"VorunEngine.Texture::GetDataWidth", reinterpret_cast<const void*>(&GetDataWidth)},
    {"VorunEngine.Texture::GetDataHeight", reinterpret_cast<const void*>(&GetDataHeight)},
    {"VorunEngine.Texture::get_wrapMode", reinterpret_cast<const void*>(&GetWrapMode)},
    {"VorunEngine.Texture::set_wrapMode", reinterpret_cast<const void*>(&SetWrapMode)},
    {"VorunEngine.Texture::set_filterMode", reinterpret_cast<const void*>(&SetFilterMode)},
    {"VorunEngine.Texture::get_texelSize_Injected", reinterpret_cast<const void*>(&GetTexelSize)},
    {"VorunEngine.RenderTexture::get_width", reinterpret_cast<const void*>(&GetRenderTextureWidth)},
    {"VorunEngine.RenderTexture::get_height", reinterpret_cast<const void*>(&GetRenderTextureHeight)},
};
// Has to follow kTextureCalls, as initialisation within a source file runs from top to bottom.
const InternalCallTable g_TextureCalls(0, kTextureCalls, std::size(kTextureCalls));
} // namespace

// The native side of the managed VorunEngine.Texture2D: creation, pixel access, read-back, upload
// and the built-in white texture. A null or destroyed wrapper raises
// System.NullReferenceException; the packed writers and the read-back first need a readable
// texture (VorunEngine.VorunException otherwise). Main thread.
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdint>
#include <iterator>

namespace
{
// Object::OnCreatedOrLoaded's mode for objects made from script.
constexpr int32_t kTextureCreatedFromScript = 4;
// Texture2D::ReadPixels: the second flags byte rebuilds the mips.
constexpr uint32_t kReadPixelsRebuildMips = 0x100u;

Texture2D& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<Texture2D>(self); }

// Resolves the wrapper first, so a null one raises System.NullReferenceException before
// readability is looked at. Callers can then touch pixel memory without a further check.
Texture2D& ReadableSelf(ScriptingObjectPtr self)
{
    Texture2D& texture = Self(self);
    if (!texture.IsReadable())
        RaiseEngineException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                             "can make the texture readable in the Texture Import Settings.",
                             texture.GetName());
    return texture;
}

// Levels run from 0 to the mip count less one: with 3 mips, 0 to 2 pass, while -1 and 3 are
// refused. A refusal is only logged, not raised, so the caller has to return by itself.
bool HasMipLevel(const Texture2D& texture, int32_t mipLevel)
{
    if (mipLevel >= 0 && mipLevel < texture.GetMipCount())
        return true;
    ErrorString(
        FormatString("SetPixels32 failed: invalid miplevel, must be between 0 and %d", texture.GetMipCount()).c_str());
    return false;
}

// Null before the built-in textures exist.
ScriptingObjectPtr GetWhiteTexture()
{
    Texture2D* white = GetBuiltinWhiteTexture();
    return white != nullptr ? ScriptingWrapperForObject(white) : nullptr;
}

// Builds the native texture for a managed object that already exists. The wrapper is connected
// only once InitTexture has succeeded, so after a false result it was never bound to the destroyed
// texture.
bool InternalCreate(ScriptingObjectPtr managed, int32_t width, int32_t height, int32_t format, bool mipChain,
                    bool linear, void* nativeTexture)
{
    Object* made =
        Object::Produce(Texture2D::GetClassType(), Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    auto* texture = static_cast<Texture2D*>(made);
    const uint32_t flags = mipChain ? kTexture2DInitMipMaps : 0u;
    // The native handle travels as an integer; a null pointer from script arrives as 0.
    if (!texture->InitTexture(width, height, TextureFormat(format), flags, 1, -1,
                              reinterpret_cast<intptr_t>(nativeTexture)))
    {
        // Nothing else refers to the new object yet, so it has to be destroyed here or it would
        // leak.
        DestroySingleObject(made);
        return false;
    }
    // Stored as 0 for linear and 1 for sRGB, the reverse of the managed flag.
    texture->SetStoredColorSpaceNoDirty(linear ? 0 : 1);
    ConnectScriptingWrapperToObject(managed, made);
    // Comes after the connection, so the object already has its wrapper when this hook runs.
    made->OnCreatedOrLoaded(kTextureCreatedFromScript);
    return true;
}

void UpdateExternalTexture(ScriptingObjectPtr self, void* nativeTexture)
{
    Self(self).UpdateExternalTexture(reinterpret_cast<intptr_t>(nativeTexture));
}

bool IsReadable(ScriptingObjectPtr self) { return Self(self).IsReadable(); }

void ApplyImpl(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    Self(self).Apply(updateMipmaps, makeNoLongerReadable);
}

// The colour is a struct and crosses by address, as in the two getters below, which write their
// result through the pointer.
void SetPixelImpl(ScriptingObjectPtr self, int32_t image, int32_t x, int32_t y, const ColorRGBAf* color)
{
    Self(self).SetPixel(image, x, y, *color);
}

void GetPixelImpl(ScriptingObjectPtr self, int32_t image, int32_t x, int32_t y, ColorRGBAf* color)
{
    *color = Self(self).GetPixel(image, x, y);
}

void GetPixelBilinearImpl(ScriptingObjectPtr self, int32_t image, float u, float v, ColorRGBAf* color)
{
    *color = Self(self).GetPixelBilinear(image, u, v);
}

// The managed colours are read in place.
void SetPixelsImpl(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t width, int32_t height,
                   ScriptingArrayPtr colors, int32_t mipLevel, int32_t image)
{
    // Uses Self, not ReadableSelf, and leaves the mip level to SetPixels along with the element
    // count.
    Texture2D& texture = Self(self);
    const int32_t count = colors != nullptr ? static_cast<int32_t>(ScriptingArrayGetLength(colors)) : 0;
    // An empty array has no element 0 to point at, so null is passed with a count of 0.
    const auto* data =
        count != 0 ? static_cast<const ColorRGBAf*>(ScriptingArrayElementPtr(colors, 0, sizeof(ColorRGBAf))) : nullptr;
    texture.SetPixels(x, y, width, height, count, data, mipLevel, image);
}

// The managed elements are used in place, so the pointer is only good while the array is alive.
// Null and empty arrays both give null.
const ColorRGBA32* Colors32Of(ScriptingArrayPtr colors)
{
    return colors != nullptr && ScriptingArrayGetLength(colors) != 0
               ? static_cast<const ColorRGBA32*>(ScriptingArrayElementPtr(colors, 0, sizeof(ColorRGBA32)))
               : nullptr;
}

void SetAllPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors, int32_t mipLevel)
{
    Texture2D& texture = ReadableSelf(self);
    // Readability is settled before the mip level: an unreadable texture raises even when the
    // level is wrong as well.
    if (!HasMipLevel(texture, mipLevel))
        return;
    const int32_t count = colors != nullptr ? static_cast<int32_t>(ScriptingArrayGetLength(colors)) : 0;
    texture.SetPixels32(mipLevel, Colors32Of(colors), count);
}

void SetBlockOfPixels32(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                        ScriptingArrayPtr colors, int32_t mipLevel)
{
    Texture2D& texture = ReadableSelf(self);
    if (!HasMipLevel(texture, mipLevel))
        return;
    // Multiplied in 64 bits, because 65536 x 65536 would wrap to 0 in 32 bits and then pass the
    // size check below.
    const int64_t area = int64_t(blockWidth) * int64_t(blockHeight);
    const int32_t count = colors != nullptr ? static_cast<int32_t>(ScriptingArrayGetLength(colors)) : 0;
    // The array may be larger than the block but not smaller: 2 x 3 needs 6 colours, so 5 are
    // refused and 6 pass. A null array counts as 0, which refuses every block with a positive
    // area.
    if (area < 0 || area > INT32_MAX || area > count)
    {
        ErrorString(FormatString("SetPixels32 failed: array of size %d cannot contain %dx%d area", count, blockWidth,
                                 blockHeight)
                        .c_str());
        return;
    }
    texture.SetPixels32Region(x, y, blockWidth, blockHeight, Colors32Of(colors), mipLevel);
}

void ReadPixels(ScriptingObjectPtr self, const Rectf* source, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    Texture2D& texture = ReadableSelf(self);
    // Converting a float outside the int range is undefined in C++, hence the saturating
    // conversion. Position and size are converted separately, so the right edge is not rounded as
    // such.
    const RectInt area(SaturatingTruncate(source->x), SaturatingTruncate(source->y), SaturatingTruncate(source->width),
                       SaturatingTruncate(source->height));
    // The managed bool becomes a bit in the second byte of the flags; the other bits stay 0.
    texture.ReadPixels(0, area, destX, destY, recalculateMipMaps ? kReadPixelsRebuildMips : 0u);
}

// Joins the class prefix to member at compile time, so member has to be a string literal.
#define TEXTURE2D_CALL(member, function)                                                                               \
    {                                                                                                                  \
        "VorunEngine.Texture2D::" member, reinterpret_cast<const void*>(&function)                                     \
    }
// Names carry no parameter list, and the casts hide the C++ types. Parameter order and types
// therefore have to be kept in step with the managed declarations by hand.
const InternalCallDefinition kTexture2DCalls[] = {
    TEXTURE2D_CALL("get_whiteTexture", GetWhiteTexture),
    TEXTURE2D_CALL("Internal_CreateImpl", InternalCreate),
    TEXTURE2D_CALL("UpdateExternalTexture", UpdateExternalTexture),
    TEXTURE2D_CALL("IsReadable", IsReadable),
    TEXTURE2D_CALL("ApplyImpl", ApplyImpl),
    TEXTURE2D_CALL("SetPixelImpl_Injected", SetPixelImpl),
    TEXTURE2D_CALL("GetPixelImpl_Injected", GetPixelImpl),
    TEXTURE2D_CALL("GetPixelBilinearImpl_Injected", GetPixelBilinearImpl),
    TEXTURE2D_CALL("SetPixelsImpl", SetPixelsImpl),
    TEXTURE2D_CALL("SetAllPixels32", SetAllPixels32),
    TEXTURE2D_CALL("SetBlockOfPixels32", SetBlockOfPixels32),
    TEXTURE2D_CALL("INTERNAL_CALL_ReadPixels", ReadPixels),
};
#undef TEXTURE2D_CALL
// Stays below the array, which has to be initialised before its address and size are used here.
const InternalCallTable g_Texture2DCalls(0, kTexture2DCalls, std::size(kTexture2DCalls));
} // namespace

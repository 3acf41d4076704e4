/*
 * Carries the managed texture members over to engine functions, which are looked up by the text of
 * their managed signature. Creation runs from the constructors through Internal_Create, which
 * turns a refusal by the engine into an exception. Single pixels, float colour blocks and Apply
 * pass a readability check before their engine call, while the Color32 writes and ReadPixels go to
 * the engine directly. The class tables between and after the methods register names, visibility
 * and virtual members with the runtime. The only state kept here is the static slot in each
 * forwarding member, which all textures share.
 */
#include "Managed/EngineApi/core/CoreModuleTextures.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/internals/SharedInternalsFormatUtility.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <atomic>
#include <cstring>

namespace Managed::VorunEngine
{
namespace
{
// The result code of the engine's exception.
constexpr int32_t kEngineExceptionResult = static_cast<int32_t>(0x80004003u);

// Finds the class by namespace and name on each call, so the lookup cost is paid only when an
// exception is built.
TorvicClass* EngineExceptionClass()
{
    return torvic_class_from_name(torvic_image_create(kCoreModuleAssembly), "VorunEngine", "VorunException");
}

// Builds the exception without raising it, so a caller can either raise it or hand it on. No
// constructor is called here, which is why the message and result code are written straight into
// the fields.
System::Exception* NewEngineException(TorvicString* message)
{
    auto* exception = reinterpret_cast<System::Exception*>(torvic_object_new(EngineExceptionClass()));
    exception->_message = message;
    // 0x80004003 is 2147500035 unsigned, above the int32_t maximum, so the stored field reads as
    // -2147467261.
    exception->_HResult = kEngineExceptionResult;
    return exception;
}

// Measures the text up to its terminating zero. It serves messages that have no placeholders and
// so skip the formatter.
TorvicString* TextOf(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// Texture format 4: four bytes a pixel.
constexpr TextureFormat kDefaultFormat = TextureFormat(4);
} // namespace

// The base get_width returns this number. RenderTexture answers get_width through an engine
// function of its own and does not come here.
int32_t Texture::GetDataWidth()
{
    // The slot's type spells out the engine function's signature with the object as an explicit
    // first parameter. The compiler cannot compare that type with the signature text passed beside
    // it, so a change to one must be made in the other as well. The same holds for the other
    // forwarding members.
    static std::atomic<int32_t (*)(Texture*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Texture::GetDataWidth()")(this);
}

int32_t Texture::GetDataHeight()
{
    static std::atomic<int32_t (*)(Texture*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Texture::GetDataHeight()")(this);
}

TextureWrapMode Texture::get_wrapMode()
{
    static std::atomic<TextureWrapMode (*)(Texture*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Texture::get_wrapMode()")(this);
}

void Texture::set_wrapMode(TextureWrapMode value)
{
    static std::atomic<void (*)(Texture*, TextureWrapMode)> slot;
    TorvicInternalCall(slot, "VorunEngine.Texture::set_wrapMode(VorunEngine.TextureWrapMode)")(this, value);
}

void Texture::set_filterMode(FilterMode value)
{
    static std::atomic<void (*)(Texture*, FilterMode)> slot;
    TorvicInternalCall(slot, "VorunEngine.Texture::set_filterMode(VorunEngine.FilterMode)")(this, value);
}

// The struct result travels through an out parameter instead of a return value, so the local is
// given a defined value first and then filled by the engine through the reference.
Vector2 Texture::get_texelSize()
{
    Vector2 size{};
    get_texelSize_Injected(size);
    return size;
}

// The reference becomes a plain pointer for the engine, matching the "Vector2&" in the signature
// text. It points into the caller's stack frame and is good only for the length of the call.
void Texture::get_texelSize_Injected(Vector2& ret)
{
    static std::atomic<void (*)(Texture*, Vector2*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Texture::get_texelSize_Injected(VorunEngine.Vector2&)")(this, &ret);
}

// Returns the exception and leaves raising it to the caller, as RequireReadable does.
System::Exception* Texture::MakeNotReadableException(Texture* t)
{
    static constexpr char kFormat[] = "Texture '{0}' is not readable, the texture memory can not be accessed from "
                                      "scripts. You can make the texture readable in the Texture Import Settings.";
    auto* args = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(1);
    // The name is asked for only when op_Implicit accepts the texture. Otherwise the argument for
    // {0} is null and get_name is not called on the object.
    TorvicArrayAt(args, 0) = Object::op_Implicit(t) ? reinterpret_cast<System::Object*>(t->get_name()) : nullptr;
    // The array's size counts the terminating zero, so one is taken off to get the length of the
    // text.
    return NewEngineException(FormatUtility::Format(torvic_string_new_utf8(kFormat, sizeof(kFormat) - 1), args));
}

// A 4 by 2 request goes on as format 4 with mipmaps, and the next overload adds linear false and a
// null native texture.
void Texture2D::Construct(int32_t width, int32_t height) { Construct(width, height, kDefaultFormat, true); }

void Texture2D::Construct(int32_t width, int32_t height, TextureFormat textureFormat, bool mipChain)
{
    Construct(width, height, textureFormat, mipChain, false, nullptr);
}

// The other constructors end here. The base part is constructed before the engine is asked to
// create the texture, since the engine call receives this object. A null nativeTex is normal on
// this path, because the shorter overloads pass it.
void Texture2D::Construct(int32_t width, int32_t height, TextureFormat textureFormat, bool mipChain, bool linear,
                          void* nativeTex)
{
    Texture::Construct();
    Internal_Create(this, width, height, textureFormat, mipChain, linear, nativeTex);
}

// A false answer becomes an exception, so code after this call may assume that the engine accepted
// the parameters. The message does not say which parameter was refused.
void Texture2D::Internal_Create(Texture2D* mono, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, void* nativeTex)
{
    if (!Internal_CreateImpl(mono, width, height, format, mipmap, linear, nativeTex))
        torvic_raise_exception(reinterpret_cast<TorvicObject*>(
            NewEngineException(TextOf("Failed to create texture because of invalid parameters."))));
}

// Adjacent literals join into one signature, so "System." and "IntPtr" become "System.IntPtr". A
// space or comma added at a break would change the name that is looked up.
bool Texture2D::Internal_CreateImpl(Texture2D* mono, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                    bool linear, void* nativeTex)
{
    static std::atomic<bool (*)(Texture2D*, int32_t, int32_t, TextureFormat, bool, bool, void*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Texture2D::Internal_CreateImpl(VorunEngine.Texture2D,System.Int32,"
                                    "System.Int32,VorunEngine.TextureFormat,System.Boolean,System.Boolean,System."
                                    "IntPtr)")(mono, width, height, format, mipmap, linear, nativeTex);
}

// Does the work of the six-argument constructor for a texture that already exists natively. The
// null check comes before the allocation, so a refused call leaves no half-built object and never
// reaches the engine.
Texture2D* Texture2D::WrapNativeTexture(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear,
                                        void* nativeTex)
{
    if (nativeTex == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), "nativeTex can not be null");
    auto* texture = reinterpret_cast<Texture2D*>(torvic_object_new(TorvicClassOf<Texture2D>()));
    // The call is qualified because the Construct overloads of Texture2D hide the base one, and
    // none of them takes zero arguments.
    texture->Texture::Construct();
    Internal_Create(texture, width, height, format, mipmap, linear, nativeTex);
    return texture;
}

void Texture2D::UpdateExternalTexture(void* nativeTex)
{
    static std::atomic<void (*)(Texture2D*, void*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Texture2D::UpdateExternalTexture(System.IntPtr)")(this, nativeTex);
}

// The member is static, so the engine function takes no object, and its result is returned as
// received.
Texture2D* Texture2D::get_whiteTexture()
{
    static std::atomic<Texture2D* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Texture2D::get_whiteTexture()")();
}

bool Texture2D::IsReadable()
{
    static std::atomic<bool (*)(Texture2D*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Texture2D::IsReadable()")(this);
}

// The guard for members that must not reach the engine with an unreadable texture. It asks the
// engine each time and remembers nothing, so a change in readability shows at the next call. When
// it raises, the caller's remaining statements do not run.
void Texture2D::RequireReadable()
{
    if (!IsReadable())
        torvic_raise_exception(reinterpret_cast<TorvicObject*>(MakeNotReadableException(this)));
}

void Texture2D::SetPixel(int32_t x, int32_t y, Color color)
{
    RequireReadable();
    // The colour parameter is this method's own copy, so passing it by reference does not expose
    // the caller's value to the engine.
    SetPixelImpl_Injected(0, x, y, color);
}

// The check comes first, so an unreadable texture raises and does not return the default colour
// below.
Color Texture2D::GetPixel(int32_t x, int32_t y)
{
    RequireReadable();
    Color color{};
    GetPixelImpl_Injected(0, x, y, color);
    return color;
}

// Follows the same path as GetPixel, but the coordinates are floats and are passed on without
// clamping or scaling here.
Color Texture2D::GetPixelBilinear(float x, float y)
{
    RequireReadable();
    Color color{};
    GetPixelBilinearImpl_Injected(0, x, y, color);
    return color;
}

void Texture2D::SetPixels(TorvicArrayOf<Color>* colors)
{
    // The getters are plain C++ members, so calling them directly would pick the version by static
    // type. TorvicCallVirtual goes through the runtime's virtual members. For a 4 by 2 texture the
    // call becomes block 0, 0, 4, 2 at mip 0. Readability is checked by the longer overload, after
    // the sizes have been read.
    SetPixels(0, 0, TorvicCallVirtual<&Texture::get_width>(this), TorvicCallVirtual<&Texture::get_height>(this), colors,
              0);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, TorvicArrayOf<Color>* colors,
                          int32_t miplevel)
{
    RequireReadable();
    // The last argument is the frame, which is fixed at 0 here.
    SetPixelsImpl(x, y, blockWidth, blockHeight, colors, miplevel, 0);
}

// These overloads do not call RequireReadable, so a refusal has to come from the engine. The
// shorter one writes mip 0.
void Texture2D::SetPixels32(TorvicArrayOf<Color32>* colors) { SetAllPixels32(colors, 0); }
void Texture2D::SetPixels32(TorvicArrayOf<Color32>* colors, int32_t miplevel) { SetAllPixels32(colors, miplevel); }

void Texture2D::SetPixels32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                            TorvicArrayOf<Color32>* colors)
{
    // The block form without a mip level writes mip 0 as well.
    SetBlockOfPixels32(x, y, blockWidth, blockHeight, colors, 0);
}

void Texture2D::SetPixels32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                            TorvicArrayOf<Color32>* colors, int32_t miplevel)
{
    SetBlockOfPixels32(x, y, blockWidth, blockHeight, colors, miplevel);
}

// The rectangle is taken by value, so the engine gets a reference to a copy that lives until the
// call returns. The final true asks for the mipmaps to be recalculated, and callers of this method
// cannot turn that off.
void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY)
{
    INTERNAL_CALL_ReadPixels(this, source, destX, destY, true);
}

// The defaults update the mipmaps and do not ask for the texture to become unreadable, so more
// pixel edits can follow.
void Texture2D::Apply() { Apply(true, false); }

// The check also guards repeated calls: once the engine reports the texture as unreadable, for
// example after makeNoLongerReadable was passed as true, a further Apply raises before ApplyImpl.
void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    RequireReadable();
    ApplyImpl(updateMipmaps, makeNoLongerReadable);
}

// A managed "Color&" parameter corresponds to Color* in the slot's type, so the address of the
// reference is passed.
void Texture2D::SetPixelImpl_Injected(int32_t image, int32_t x, int32_t y, Color& color)
{
    static std::atomic<void (*)(Texture2D*, int32_t, int32_t, int32_t, Color*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Texture2D::SetPixelImpl_Injected(System.Int32,System.Int32,System.Int32,"
                             "VorunEngine.Color&)")(this, image, x, y, &color);
}

void Texture2D::GetPixelImpl_Injected(int32_t image, int32_t x, int32_t y, Color& ret)
{
    static std::atomic<void (*)(Texture2D*, int32_t, int32_t, int32_t, Color*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Texture2D::GetPixelImpl_Injected(System.Int32,System.Int32,System.Int32,"
                             "VorunEngine.Color&)")(this, image, x, y, &ret);
}

void Texture2D::GetPixelBilinearImpl_Injected(int32_t image, float x, float y, Color& ret)
{
    static std::atomic<void (*)(Texture2D*, int32_t, float, float, Color*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Texture2D::GetPixelBilinearImpl_Injected(System.Int32,System.Single,System."
                             "Single,VorunEngine.Color&)")(this, image, x, y, &ret);
}

// Four integers come before the array and two after it, all of one type. Swapping two of them
// still compiles, so their order has to be checked against the signature text by hand.
void Texture2D::SetPixelsImpl(int32_t x, int32_t y, int32_t w, int32_t h, TorvicArrayOf<Color>* pixel, int32_t miplevel,
                              int32_t frame)
{
    static std::atomic<void (*)(Texture2D*, int32_t, int32_t, int32_t, int32_t, TorvicArrayOf<Color>*, int32_t,
                                int32_t)>
        slot;
    TorvicInternalCall(slot, "VorunEngine.Texture2D::SetPixelsImpl(System.Int32,System.Int32,System.Int32,System."
                             "Int32,VorunEngine.Color[],System.Int32,System.Int32)")(this, x, y, w, h, pixel, miplevel,
                                                                                     frame);
}

void Texture2D::SetAllPixels32(TorvicArrayOf<Color32>* colors, int32_t miplevel)
{
    static std::atomic<void (*)(Texture2D*, TorvicArrayOf<Color32>*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.Texture2D::SetAllPixels32(VorunEngine.Color32[],System.Int32)")(this, colors,
                                                                                                          miplevel);
}

void Texture2D::SetBlockOfPixels32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                   TorvicArrayOf<Color32>* colors, int32_t miplevel)
{
    static std::atomic<void (*)(Texture2D*, int32_t, int32_t, int32_t, int32_t, TorvicArrayOf<Color32>*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.Texture2D::SetBlockOfPixels32(System.Int32,System.Int32,System.Int32,"
                             "System.Int32,VorunEngine.Color32[],System.Int32)")(this, x, y, blockWidth, blockHeight,
                                                                                 colors, miplevel);
}

// This member is static and takes the texture as self, so its signature text lists Texture2D as
// the first parameter. The texts of instance members such as "IsReadable()" leave the object out.
void Texture2D::INTERNAL_CALL_ReadPixels(Texture2D* self, Rect& source, int32_t destX, int32_t destY,
                                         bool recalculateMipMaps)
{
    static std::atomic<void (*)(Texture2D*, Rect*, int32_t, int32_t, bool)> slot;
    TorvicInternalCall(slot,
                       "VorunEngine.Texture2D::INTERNAL_CALL_ReadPixels(VorunEngine.Texture2D,VorunEngine.Rect&,"
                       "System.Int32,System.Int32,System.Boolean)")(self, &source, destX, destY, recalculateMipMaps);
}

void Texture2D::ApplyImpl(bool updateMipmaps, bool makeNoLongerReadable)
{
    static std::atomic<void (*)(Texture2D*, bool, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.Texture2D::ApplyImpl(System.Boolean,System.Boolean)")(this, updateMipmaps,
                                                                                                makeNoLongerReadable);
}

// Hides the base getter in C++ but does not override it there. The override exists through the
// Virtual entry in the class table, so a C++ call on a Texture pointer reaches this version only
// by way of TorvicCallVirtual.
int32_t RenderTexture::get_width()
{
    static std::atomic<int32_t (*)(RenderTexture*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.RenderTexture::get_width()")(this);
}

int32_t RenderTexture::get_height()
{
    static std::atomic<int32_t (*)(RenderTexture*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.RenderTexture::get_height()")(this);
}

// The enum tables are empty because the enums have no methods to register. The entry gives the
// runtime the type's name, base and sealed flag.
TORVIC_CLASS(kCoreModuleAssembly, TextureFormat, System::Enum, "VorunEngine", "TextureFormat",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kCoreModuleAssembly, TextureWrapMode, System::Enum, "VorunEngine", "TextureWrapMode",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kCoreModuleAssembly, FilterMode, System::Enum, "VorunEngine", "FilterMode",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kCoreModuleAssembly, Texture, Object, "VorunEngine", "Texture", kCoreModuleClass)
{
    // These two are registered as virtual so that RenderTexture can replace them under the same
    // names.
    Virtual<&Texture::get_width>("get_width", kCoreModuleAccessor);
    Virtual<&Texture::get_height>("get_height", kCoreModuleAccessor);
    Constructor<&Texture::Construct>();
    Method<&Texture::GetDataWidth>("GetDataWidth", kTorvicMethodPrivate);
    Method<&Texture::GetDataHeight>("GetDataHeight", kTorvicMethodPrivate);
    Method<&Texture::get_wrapMode>("get_wrapMode", kCoreModuleAccessor);
    Method<&Texture::set_wrapMode>("set_wrapMode", kCoreModuleAccessor);
    Method<&Texture::set_filterMode>("set_filterMode", kCoreModuleAccessor);
    Method<&Texture::get_texelSize>("get_texelSize", kCoreModuleAccessor);
    Method<&Texture::get_texelSize_Injected>("get_texelSize_Injected", kTorvicMethodPrivate);
    Method<&Texture::MakeNotReadableException>("MakeNotReadableException", kTorvicMethodPublic);
}

TORVIC_CLASS(kCoreModuleAssembly, Texture2D, Texture, "VorunEngine", "Texture2D", kCoreModuleClass | kTorvicTypeSealed)
{
    // Construct is overloaded, so each entry needs a cast to say which one it means. A new
    // overload needs its own entry before managed code can see it.
    Constructor<static_cast<void (Texture2D::*)(int32_t, int32_t)>(&Texture2D::Construct)>();
    Constructor<static_cast<void (Texture2D::*)(int32_t, int32_t, TextureFormat, bool)>(&Texture2D::Construct)>();
    Constructor<static_cast<void (Texture2D::*)(int32_t, int32_t, TextureFormat, bool, bool, void*)>(
        &Texture2D::Construct)>();
    // Helpers of the public members are registered as private. RequireReadable has no entry,
    // because only the C++ code here calls it.
    Method<&Texture2D::Internal_Create>("Internal_Create", kTorvicMethodPrivate);
    Method<&Texture2D::Internal_CreateImpl>("Internal_CreateImpl", kTorvicMethodPrivate);
    Method<&Texture2D::WrapNativeTexture>("WrapNativeTexture");
    Method<&Texture2D::UpdateExternalTexture>("UpdateExternalTexture");
    Method<&Texture2D::get_whiteTexture>("get_whiteTexture", kCoreModuleAccessor);
    Method<&Texture2D::IsReadable>("IsReadable", kTorvicMethodPrivate);
    Method<&Texture2D::SetPixel>("SetPixel");
    Method<&Texture2D::GetPixel>("GetPixel");
    Method<&Texture2D::GetPixelBilinear>("GetPixelBilinear");
    Method<static_cast<void (Texture2D::*)(TorvicArrayOf<Color>*)>(&Texture2D::SetPixels)>("SetPixels");
    Method<static_cast<void (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, TorvicArrayOf<Color>*, int32_t)>(
        &Texture2D::SetPixels)>("SetPixels");
    // The overloads share one registered name and differ only in their parameter types, which come
    // from the cast.
    Method<static_cast<void (Texture2D::*)(TorvicArrayOf<Color32>*)>(&Texture2D::SetPixels32)>("SetPixels32");
    Method<static_cast<void (Texture2D::*)(TorvicArrayOf<Color32>*, int32_t)>(&Texture2D::SetPixels32)>("SetPixels32");
    Method<static_cast<void (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, TorvicArrayOf<Color32>*)>(
        &Texture2D::SetPixels32)>("SetPixels32");
    Method<static_cast<void (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, TorvicArrayOf<Color32>*, int32_t)>(
        &Texture2D::SetPixels32)>("SetPixels32");
    Method<&Texture2D::ReadPixels>("ReadPixels");
    Method<static_cast<void (Texture2D::*)()>(&Texture2D::Apply)>("Apply");
    Method<static_cast<void (Texture2D::*)(bool, bool)>(&Texture2D::Apply)>("Apply");
    Method<&Texture2D::SetPixelImpl_Injected>("SetPixelImpl_Injected", kTorvicMethodPrivate);
    Method<&Texture2D::GetPixelImpl_Injected>("GetPixelImpl_Injected", kTorvicMethodPrivate);
    Method<&Texture2D::GetPixelBilinearImpl_Injected>("GetPixelBilinearImpl_Injected", kTorvicMethodPrivate);
    Method<&Texture2D::SetPixelsImpl>("SetPixelsImpl", kTorvicMethodPrivate);
    Method<&Texture2D::SetAllPixels32>("SetAllPixels32", kTorvicMethodPrivate);
    Method<&Texture2D::SetBlockOfPixels32>("SetBlockOfPixels32", kTorvicMethodPrivate);
    Method<&Texture2D::INTERNAL_CALL_ReadPixels>("INTERNAL_CALL_ReadPixels", kTorvicMethodPrivate);
    Method<&Texture2D::ApplyImpl>("ApplyImpl", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, RenderTexture, Texture, "VorunEngine", "RenderTexture", kCoreModuleClass)
{
    Constructor<&RenderTexture::Construct>();
    // The same names as in the Texture table make these the overrides for render textures.
    Virtual<&RenderTexture::get_width>("get_width", kCoreModuleAccessor);
    Virtual<&RenderTexture::get_height>("get_height", kCoreModuleAccessor);
}

// The texture is an explicit argument of a static member. Unlike creation, a false result is
// returned to the caller and not turned into an exception, so callers have to test it.
bool ImageConversion::LoadImage(Texture2D* tex, TorvicArrayOf<uint8_t>* data, bool markNonReadable)
{
    static std::atomic<bool (*)(Texture2D*, TorvicArrayOf<uint8_t>*, bool)> slot;
    return TorvicInternalCall(
        slot, "VorunEngine.ImageConversion::LoadImage(VorunEngine.Texture2D,System.Byte[],System.Boolean)")(
        tex, data, markNonReadable);
}

TORVIC_CLASS(kCoreModuleAssembly, ImageConversion, System::Object, "VorunEngine", "ImageConversion",
             kCoreModuleStaticClass)
{
    Method<&ImageConversion::LoadImage>("LoadImage");
}
} // namespace Managed::VorunEngine

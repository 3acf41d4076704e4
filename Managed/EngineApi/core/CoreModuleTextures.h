#pragma once
// VorunEngine.Texture, VorunEngine.Texture2D and VorunEngine.RenderTexture: sizes, sampler
// settings, creation, pixel access (readable textures only, checked here before the engine is
// asked) and upload; VorunEngine.ImageConversion's decoding of image files into a texture. Main
// thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// The engine's texture format values.
enum class TextureFormat : int32_t
{
};
enum class TextureWrapMode : int32_t
{
};
enum class FilterMode : int32_t
{
};

struct Texture : Object
{
    void Construct() { Object::Construct(); }
    int32_t GetDataWidth();
    int32_t GetDataHeight();
    // The first two virtual members: through the data size here, overridden by render textures.
    int32_t get_width() { return GetDataWidth(); }
    int32_t get_height() { return GetDataHeight(); }
    TextureWrapMode get_wrapMode();
    void set_wrapMode(TextureWrapMode value);
    void set_filterMode(FilterMode value);
    Vector2 get_texelSize();
    void get_texelSize_Injected(Vector2& ret);
    // A new VorunEngine.VorunException naming the texture.
    static System::Exception* MakeNotReadableException(Texture* t);
};

struct Texture2D : Texture
{
    // Format 4 with mipmaps.
    void Construct(int32_t width, int32_t height);
    void Construct(int32_t width, int32_t height, TextureFormat textureFormat, bool mipChain);
    void Construct(int32_t width, int32_t height, TextureFormat textureFormat, bool mipChain, bool linear,
                   void* nativeTex);
    // VorunEngine.VorunException when the engine refuses.
    static void Internal_Create(Texture2D* mono, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, void* nativeTex);
    static bool Internal_CreateImpl(Texture2D* mono, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                    bool linear, void* nativeTex);
    // System.ArgumentException for a zero native texture.
    static Texture2D* WrapNativeTexture(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear,
                                        void* nativeTex);
    void UpdateExternalTexture(void* nativeTex);
    static Texture2D* get_whiteTexture();
    bool IsReadable();

    void SetPixel(int32_t x, int32_t y, Color color);
    Color GetPixel(int32_t x, int32_t y);
    Color GetPixelBilinear(float x, float y);
    // The whole of mip 0, sized through the virtual getters.
    void SetPixels(TorvicArrayOf<Color>* colors);
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, TorvicArrayOf<Color>* colors,
                   int32_t miplevel);
    // The engine checks readability for these.
    void SetPixels32(TorvicArrayOf<Color32>* colors);
    void SetPixels32(TorvicArrayOf<Color32>* colors, int32_t miplevel);
    void SetPixels32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, TorvicArrayOf<Color32>* colors);
    void SetPixels32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, TorvicArrayOf<Color32>* colors,
                     int32_t miplevel);
    void ReadPixels(Rect source, int32_t destX, int32_t destY);
    void Apply();
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    void SetPixelImpl_Injected(int32_t image, int32_t x, int32_t y, Color& color);
    void GetPixelImpl_Injected(int32_t image, int32_t x, int32_t y, Color& ret);
    void GetPixelBilinearImpl_Injected(int32_t image, float x, float y, Color& ret);
    void SetPixelsImpl(int32_t x, int32_t y, int32_t w, int32_t h, TorvicArrayOf<Color>* pixel, int32_t miplevel,
                       int32_t frame);
    void SetAllPixels32(TorvicArrayOf<Color32>* colors, int32_t miplevel);
    void SetBlockOfPixels32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                            TorvicArrayOf<Color32>* colors, int32_t miplevel);
    static void INTERNAL_CALL_ReadPixels(Texture2D* self, Rect& source, int32_t destX, int32_t destY,
                                         bool recalculateMipMaps);
    void ApplyImpl(bool updateMipmaps, bool makeNoLongerReadable);

  private:
    void RequireReadable();
};

struct RenderTexture : Texture
{
    void Construct() { Texture::Construct(); }
    int32_t get_width();
    int32_t get_height();
};

struct ImageConversion : System::Object
{
    // PNG or JPEG bytes into the texture (its size, format and pixels); other bytes leave the
    // engine's placeholder picture. False only when the texture cannot take the result.
    static bool LoadImage(Texture2D* tex, TorvicArrayOf<uint8_t>* data, bool markNonReadable);
};
} // namespace Managed::VorunEngine

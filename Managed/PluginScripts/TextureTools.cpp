#include "Managed/PluginScripts/TextureTools.h"

#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"

#include <cmath>

namespace Managed
{
namespace
{
using VorunEngine::Color;
using VorunEngine::Texture2D;

Texture2D* NewTexture2D(int32_t width, int32_t height)
{
    auto* texture = reinterpret_cast<Texture2D*>(torvic_object_new(TorvicClassOf<Texture2D>()));
    if (texture == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    texture->Construct(width, height);
    return texture;
}

// One combined sine-cosine of the angle in radians, computed in float32.
void SineCosine(float angle, float& sine, float& cosine)
{
    const float radians = angle / 180.0f * 3.1415927f;
    ::sincosf(radians, &sine, &cosine);
}

Texture2D* SourceOrRaise(Texture2D* source)
{
    if (source == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    return source;
}
} // namespace

void TextureTools::InitializeStatics()
{
    resourceTextureCache = ResourceCache::New();
    colorTextureCache = ColorCache::New();
}

Texture2D* TextureTools::GetBlack() { return GetSolidColor(Color::get_black()); }

Texture2D* TextureTools::GetSolidColor(Color color) { return GetSolidColor(1, 1, color); }

float TextureTools::ColorKey(int32_t width, int32_t height, Color color)
{
    float key = color.r * 100000.0f + color.g * 10000.0f;
    key = key + color.b * 1000.0f;
    key = key + color.a * 100.0f;
    key = key + static_cast<float>(width) * 10.0f;
    return key + static_cast<float>(height);
}

Texture2D* TextureTools::GetSolidColor(int32_t width, int32_t height, Color color)
{
    torvic_class_init(TorvicClassOf<TextureTools>());
    const float key = ColorKey(width, height, color);
    Texture2D* cached = nullptr;
    if (colorTextureCache->TryGetValue(key, cached) && VorunEngine::Object::op_Inequality(cached, nullptr))
        return cached;
    Texture2D* texture = NewTexture2D(width, height);
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y)
            texture->SetPixel(x, y, color);
    texture->Apply();
    colorTextureCache->set_Item(key, texture);
    return colorTextureCache->get_Item(key);
}

Texture2D* TextureTools::GetResourceTexture(TorvicString* path)
{
    torvic_class_init(TorvicClassOf<TextureTools>());
    Texture2D* cached = nullptr;
    if (resourceTextureCache->TryGetValue(path, cached))
        return cached;
    VorunEngine::Object* loaded = VorunEngine::Resources::Load(path);
    Texture2D* texture = loaded != nullptr && torvic_class_is_assignable_from(TorvicClassOf<Texture2D>(), loaded->klass)
                             ? reinterpret_cast<Texture2D*>(loaded)
                             : NewTexture2D(1, 1);
    resourceTextureCache->Add(path, texture);
    return texture;
}

float TextureTools::RotateX(float angle, float x, float y)
{
    float sine = 0.0f;
    float cosine = 0.0f;
    SineCosine(angle, sine, cosine);
    return cosine * x - sine * y;
}

float TextureTools::RotateY(float angle, float x, float y)
{
    float sine = 0.0f;
    float cosine = 0.0f;
    SineCosine(angle, sine, cosine);
    return sine * x + cosine * y;
}

Color TextureTools::SampleOrClear(Texture2D* source, float x, float y)
{
    const int32_t column = VorunEngine::Mathf::FloorToInt(x);
    const int32_t row = VorunEngine::Mathf::FloorToInt(y);
    if (column >= 0 && column <= SourceOrRaise(source)->get_width() && row >= 0 && row <= source->get_height())
        return source->GetPixel(column, row);
    return Color{0.0f, 0.0f, 0.0f, 0.0f};
}

Texture2D* TextureTools::Rotate(Texture2D* source, float angle)
{
    const int32_t width = SourceOrRaise(source)->get_width();
    const int32_t height = source->get_height();
    Texture2D* destination = NewTexture2D(width, height);
    const float halfWidth = static_cast<float>(-width) * 0.5f;
    const float halfHeight = static_cast<float>(-height) * 0.5f;
    const float cornerX = RotateX(angle, halfWidth, halfHeight) + static_cast<float>(width) * 0.5f;
    const float cornerY = RotateY(angle, halfWidth, halfHeight) + static_cast<float>(height) * 0.5f;
    const float stepAX = RotateX(angle, 1.0f, 0.0f);
    const float stepAY = RotateY(angle, 1.0f, 0.0f);
    const float stepBX = RotateX(angle, 0.0f, 1.0f);
    const float stepBY = RotateY(angle, 0.0f, 1.0f);
    float startX = cornerX;
    float startY = cornerY;
    for (int32_t i = 0; i < source->get_width(); ++i)
    {
        float pointX = startX;
        float pointY = startY;
        for (int32_t j = 0; j < source->get_height(); ++j)
        {
            pointX += stepAX;
            pointY += stepAY;
            destination->SetPixel(i, j, SampleOrClear(source, pointX, pointY));
        }
        startX += stepBX;
        startY += stepBY;
    }
    destination->Apply();
    return destination;
}

TORVIC_CLASS(kPluginScriptsAssembly, TextureTools, System::Object, "", "TextureTools",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("resourceTextureCache", &TextureTools::resourceTextureCache, kTorvicFieldPrivate);
    StaticField("colorTextureCache", &TextureTools::colorTextureCache, kTorvicFieldPrivate);
    StaticConstructor<&TextureTools::InitializeStatics>();
    Method<&TextureTools::GetBlack>("GetBlack");
    Method<static_cast<Texture2D* (*)(Color)>(&TextureTools::GetSolidColor)>("GetSolidColor");
    Method<static_cast<Texture2D* (*)(int32_t, int32_t, Color)>(&TextureTools::GetSolidColor)>("GetSolidColor");
    Method<&TextureTools::ColorKey>("ColorKey", kTorvicMethodPrivate);
    Method<&TextureTools::GetResourceTexture>("GetResourceTexture");
    Method<&TextureTools::Rotate>("Rotate");
    Method<&TextureTools::RotateX>("RotateX");
    Method<&TextureTools::RotateY>("RotateY");
    Method<&TextureTools::SampleOrClear>("SampleOrClear");
}
} // namespace Managed

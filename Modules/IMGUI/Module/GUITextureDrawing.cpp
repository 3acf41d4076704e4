/*
 * Turns clipped GUI drawing into device work in two steps: SetGUIClipRect writes a matrix that
 * takes GUI positions to clip texture coordinates, and the draw calls then go through materials
 * that read that texture. Images and plain rectangles share one path through DrawTexture, while
 * text meshes are copied into the dynamic vertex buffer here. One global cache holds the clip
 * rectangle, the materials, the clip texture and the ids of the skin and font. The clip texture is
 * made before either material, and the clip rectangle has to be set before the draws it should
 * affect.
 */
#include "Modules/IMGUI/Module/GUITextureDrawing.h"

#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/DrawTexture.h"
#include "Runtime/Camera/GUIPixelSnapping.h"
#include "Runtime/Camera/ScreenVertexLayout.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
constexpr const char* kTextureShader = "Hidden/Internal-GUITextureClip";
constexpr const char* kTextShader = "Hidden/Internal-GUITextureClipText";
constexpr const char* kSkinName = "GameSkin/GameSkin.guiskin";
constexpr const char* kSkinScriptName = "GUISkin";
constexpr const char* kFontName = "Arial.ttf";
constexpr const char* kClipMatrixName = "vorun_GUIClipTextureMatrix";
constexpr int32_t kClipTextureSize = 16;
constexpr int32_t kClipTextureHideFlags = 125;
constexpr int32_t kPointFilter = 0;
constexpr int32_t kClampWrap = 1;
// The clip rectangle maps onto texels 1 to 15 of 16.
constexpr float kClipScale = 0.875f;
// One texel of 16 is 1/16 = 0.0625 and the 14 opaque texels span 14/16 = 0.875. Both follow from
// kClipTextureSize and the one-texel border, so they must change together with them.
constexpr float kClipOffset = 0.0625f;

struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
// The vertices are written straight into the vertex buffer, so the struct must match the position,
// colour, UV layout byte for byte: 12 + 4 + 8 = 24.
static_assert(sizeof(GUIVertex) == 24);

// The materials and the clip texture are plain pointers, null until made. The skin and font are
// kept as ids and resolved on each request, so one that no longer resolves is fetched again.
struct GUIRenderCache
{
    Material* textureMaterial = nullptr;
    Material* textMaterial = nullptr;
    Texture2D* clipTexture = nullptr;
    InstanceID skin = kInstanceIDNone;
    InstanceID font = kInstanceIDNone;
    Rectf clipRect{0.0f, 0.0f, 1.0f, 1.0f};
};

GUIRenderCache g_GUIRender;

struct GUIRenderNames
{
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName color{"_Color"};
    FastPropertyName manualTex2SRGB{"_ManualTex2SRGB"};
    FastPropertyName clipTexture{"_GUIClipTexture"};
};

const GUIRenderNames& Names()
{
    // A function-local static is built on the first call, which keeps the property names out of
    // static initialisation.
    static const GUIRenderNames s_Names;
    return s_Names;
}

// The object, when the id still resolves to one of the type.
template <typename T> T* Resolve(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    Object* object = ResolvePPtr(id);
    // The type check is what makes the static_cast valid. An id that now names an object of
    // another type gives null, just as an id that resolves to nothing does.
    return object != nullptr && object->Is(T::GetClassType()) ? static_cast<T*>(object) : nullptr;
}

// A width of 100 gives 0.00875 texture units per GUI unit. An extent of zero or less gives
// infinity without dividing.
float ClipScale(float extent) { return extent > 0.0f ? kClipScale / extent : std::numeric_limits<float>::infinity(); }

void ClipTexel(Texture2D&, uint8_t* pixel, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // For 16 texels the inside runs from 1 to 14 on both axes. With clamped, point-sampled reads,
    // a position beyond the clip rectangle lands on the border and gets alpha 0.
    const bool inside = x != 0 && y != 0 && x != width - 1 && y != height - 1;
    *pixel = inside ? 255 : 0;
}

Material* MakeMaterial(const char* shaderName)
{
    // Called for its side effect: it sets the global clip texture property, so the texture is in
    // place whichever material is made first.
    GetGUIClipTexture();
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(shaderName)) : nullptr;
    return Material::CreateMaterial(shader, Material::kHideAndDontSave);
}

// Every pass of the material over the mesh's vertices, copied into the dynamic vertex buffer.
void DrawTextMesh(const Mesh& mesh, Material& material)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    const uint32_t indexCount = mesh.GetTotalIndexCount();
    // Indices are written as 16-bit values below, which is why larger meshes are refused whole
    // instead of being drawn in part.
    if (vertexCount == 0 || indexCount == 0 || vertexCount > 65535)
        return;
    std::vector<Vector3f> positions(vertexCount);
    // White and zero UVs are the values that remain for any vertex the extraction below does not
    // write.
    std::vector<ColorRGBA32> colors(vertexCount, ColorRGBA32(255, 255, 255, 255));
    std::vector<float> uvs(2 * size_t(vertexCount), 0.0f);
    mesh.ExtractPositions(positions.data());
    mesh.ExtractColors32(colors.data());
    mesh.ExtractUV(0, uvs.data(), 2);
    dynamic_array<int32_t> indices(kMemTempAlloc);
    for (uint32_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
        mesh.GetIndices(indices, subMesh, true);

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetCachedDynamicVBO();
    VertexDeclaration* declaration = device.GetVertexDeclarationFromCache(MakePositionColorUVLayout(), 1);
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    Shader* shader = material.GetShader();
    const int32_t subshader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int32_t pass = 0; pass < material.GetPassCount(); ++pass)
    {
        // A negative result skips this pass only; the later passes are still tried.
        if (material.SetPass(pass, passContext, subshader) < 0)
            continue;
        DynamicVBOChunkHandle chunk;
        // Each pass fills a chunk of its own. If one cannot be had, the remaining passes are
        // dropped, while those already drawn stay.
        if (!vbo.GetChunk(sizeof(GUIVertex), vertexCount, static_cast<uint32_t>(indices.size()), kPrimitiveTriangles,
                          &chunk) ||
            chunk.vbPtr == nullptr || chunk.ibPtr == nullptr)
            return;
        auto* vertices = static_cast<GUIVertex*>(chunk.vbPtr);
        for (uint32_t i = 0; i < vertexCount; ++i)
            vertices[i] =
                GUIVertex{positions[i].x, positions[i].y, positions[i].z, colors[i], uvs[2 * i], uvs[2 * i + 1]};
        auto* out = static_cast<uint16_t*>(chunk.ibPtr);
        // Clamping keeps every index within the vertices just copied: with 4 vertices, an index of
        // 7 becomes 3.
        for (size_t i = 0; i < indices.size(); ++i)
            out[i] = static_cast<uint16_t>(std::clamp<int32_t>(indices[i], 0, int32_t(vertexCount) - 1));
        // The chunk is written first, then released with the counts used, and only then drawn; the
        // vertex and index pointers are not touched after this.
        vbo.ReleaseChunk(chunk, vertexCount, static_cast<uint32_t>(indices.size()));
        vbo.DrawChunk(chunk, declaration, nullptr, 0);
    }
}
} // namespace

ColorRGBA32 GUIColorToBytes(const ColorRGBAf& color) { return ColorRGBA32(color); }

void SetGUIClipRect(const Rectf& rect)
{
    const Rectf r = SnapRectToPixels(rect);
    // Stored ahead of the device check, so GetGUIClipRect reports the new rectangle even when
    // there is no device to receive the matrix.
    g_GUIRender.clipRect = r;
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 0) = ClipScale(r.width);
    matrix.Get(1, 1) = ClipScale(r.height);
    // The offset puts the rectangle's left edge on the first opaque texel edge. For x = 10 and
    // width = 100 the scale is 0.00875 and the offset 0.0625 - 0.0875 = -0.025, so 10 maps to
    // 0.0625 and 110 maps to 0.9375.
    matrix.Get(0, 3) = kClipOffset - r.x * matrix.Get(0, 0);
    matrix.Get(1, 3) = kClipOffset - r.y * matrix.Get(1, 1);
    // Clearing the z scale and setting the z offset to 1 makes the result's z a constant 1,
    // whatever depth the vertex has.
    matrix.Get(2, 2) = 0.0f;
    matrix.Get(2, 3) = 1.0f;
    matrix.Get(3, 3) = 1.0f;

    static int32_t s_MatrixIndex = -1;
    // The index is looked up until it is found and then kept for the life of the program;
    // ResetGUIRenderCache does not clear it.
    if (!IsGfxDevice() || (s_MatrixIndex < 0 && !FindBuiltinMatrix(kClipMatrixName, s_MatrixIndex)))
        return;
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValuesForWrite();
    values.matrices[s_MatrixIndex] = matrix;
    values.changed = 1;
}

const Rectf& GetGUIClipRect() { return g_GUIRender.clipRect; }

void DrawGUIClippedTexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, int32_t left, int32_t right,
                           int32_t top, int32_t bottom)
{
    // Checked before the material getter below, so a draw that is refused creates neither a
    // material nor the clip texture.
    if (texture == nullptr || !IsGfxDevice())
        return;
    DrawTextureBorders borders;
    borders.left = left;
    borders.right = right;
    borders.top = top;
    borders.bottom = bottom;
    DrawTexture(rect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), borders, GUIColorToBytes(color),
                GetGUITextureClipMaterial(), -1);
}

void DrawGUIClippedRect(const Rectf& rect, const ColorRGBAf& color)
{
    DrawGUIClippedTexture(rect, GetBuiltinWhiteTexture(), color, 0, 0, 0, 0);
}

void DrawGUIText(const GUIStyle& style, const Rectf& rect, const TextRendering::CachedTextMesh& text)
{
    Material* material = GetGUITextureClipTextMaterial();
    // The cached text carries a mesh id, not a pointer, so a mesh that no longer resolves draws
    // nothing.
    Mesh* mesh = Resolve<Mesh>(text.meshID);
    if (material == nullptr || mesh == nullptr || !IsGfxDevice())
        return;
    // The text colour travels in the vertex colours.
    material->SetColor(Names().color, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    // One material serves the text of all styles, so the font texture has to be set again for
    // every draw.
    if (const TextRendering::Font* font = style.GetCurrentFont())
    {
        if (const Texture* texture = font->GetFontTexture())
            material->SetTexture(Names().mainTex, texture->GetInstanceID());
    }

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    // Snapping the offset moves the text as a whole onto the pixel grid; the spacing inside the
    // mesh is unchanged.
    const Vector2f offset = SnapPointToPixel(text.TextOffset(rect));
    Matrix4x4f world;
    world.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    // This replaces the world matrix instead of multiplying into it, so a transform set by the
    // caller does not move the text. Both matrices are put back after the draw.
    device.SetWorldMatrix(world);
    DrawTextMesh(*mesh, *material);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

Texture2D* GetGUIClipTexture()
{
    if (Texture2D* texture = g_GUIRender.clipTexture)
        return texture;
    Texture2D* texture = CreateGeneratedTexture2D("VorunGUIClip", kClipTextureSize, kClipTextureSize, kTexFormatAlpha8,
                                                  ClipTexel, 0, false);
    texture->SetHideFlags(kClipTextureHideFlags);
    texture->SetFilterMode(kPointFilter);
    texture->SetWrapMode(kClampWrap);
    texture->ApplySamplerSettings();
    // A global property lets both materials find the texture without setting it on either. After a
    // reset, the next call points it at the new texture.
    SetGlobalTextureProperty(Names().clipTexture, texture->GetTextureID(), texture->GetDimension());
    g_GUIRender.clipTexture = texture;
    return texture;
}

Material* GetGUITextureClipMaterial()
{
    if (g_GUIRender.textureMaterial == nullptr)
    {
        g_GUIRender.textureMaterial = MakeMaterial(kTextureShader);
        // The colour space is read only when the material is made. A later switch takes effect
        // after ResetGUIRenderCache, when the material is built again.
        g_GUIRender.textureMaterial->SetFloat(Names().manualTex2SRGB,
                                              GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f);
    }
    return g_GUIRender.textureMaterial;
}

Material* GetGUITextureClipTextMaterial()
{
    if (g_GUIRender.textMaterial == nullptr)
        g_GUIRender.textMaterial = MakeMaterial(kTextShader);
    return g_GUIRender.textMaterial;
}

Object* GetBuiltinGUISkin()
{
    if (Object* skin = Resolve<MonoBehaviour>(g_GUIRender.skin))
        return skin;
    // Asked only when listed: a missing skin is the caller's to report.
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    // The skin's script is loaded first: a behaviour binds its script while it is read, when no
    // other object may be loaded.
    if (resources.FindInstanceID(MonoScript::GetClassType(), kSkinScriptName) != kInstanceIDNone)
        resources.GetResource(MonoScript::GetClassType(), kSkinScriptName);
    Object* skin = resources.FindInstanceID(MonoBehaviour::GetClassType(), kSkinName) != kInstanceIDNone
                       ? resources.GetResource(MonoBehaviour::GetClassType(), kSkinName)
                       : nullptr;
    // When the skin is missing the id stays kInstanceIDNone, so the next call searches again and
    // can find a skin that has become available since.
    g_GUIRender.skin = skin != nullptr ? skin->GetInstanceID() : kInstanceIDNone;
    return skin;
}

TextRendering::Font* GetBuiltinGUIFont()
{
    if (TextRendering::Font* font = Resolve<TextRendering::Font>(g_GUIRender.font))
        return font;
    Object* object = GetBuiltinResourceManager().GetResource(TextRendering::Font::GetClassType(), kFontName);
    g_GUIRender.font = object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
    // Going through Resolve checks the type as well, so a resource that is not a Font is reported
    // as missing. The failure is not remembered: each later call tries again and logs again.
    TextRendering::Font* font = Resolve<TextRendering::Font>(g_GUIRender.font);
    if (font == nullptr)
        LogString("Couldn't load default font or font material!");
    return font;
}

void ResetGUIRenderCache()
{
    // The objects themselves belong to the object model, which destroys them at shutdown.
    g_GUIRender = GUIRenderCache();
}

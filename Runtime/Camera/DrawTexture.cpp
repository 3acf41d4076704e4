/*
 * Turns a screen rectangle and a texture into vertices in the dynamic vertex buffer and draws them
 * once for each chosen material pass. The two short overloads fill in the whole texture as source
 * and forward to the full one. That one snaps the rectangle, writes the geometry, sets the
 * material's properties and then draws, in this order, so a full buffer ends the call before the
 * material is touched. The default material is shared by later calls, and the property names are
 * built once.
 */
#include "Runtime/Camera/DrawTexture.h"

#include "Runtime/Camera/GUIPixelSnapping.h"
#include "Runtime/Camera/ScreenVertexLayout.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr const char* kGUITextureShader = "Hidden/Internal-GUITexture";
constexpr int32_t kUsageModeAlwaysPadded = 6;

struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
// The bytes go to the device as they are, so the struct has to match the position, colour, UV
// layout used for the draw: 12 + 4 + 8 = 24, without padding.
static_assert(sizeof(GUIVertex) == 24);

Material* g_DefaultMaterial = nullptr;

struct DrawTextureNames
{
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName rect{"_Rect"};
    FastPropertyName borderWidths{"_BorderWidths"};
    FastPropertyName cornerRadiuses{"_CornerRadiuses"};
    FastPropertyName manualTex2SRGB{"_ManualTex2SRGB"};
};

// A local static, so the names are registered at the first draw and not during static
// initialisation.
const DrawTextureNames& Names()
{
    static const DrawTextureNames s_Names;
    return s_Names;
}

// Subtracting 1 flips the lowest set bit and those below it: 128 & 127 is 0, 100 & 99 is 96. Zero
// and negative sizes are refused first.
bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

// A texture padded to a power-of-two size on the device shows only its data part.
Vector2f MainTextureScale(const Texture& texture)
{
    const int32_t width = texture.GetDataWidth();
    const int32_t height = texture.GetDataHeight();
    if (texture.GetDimension() != 2 || (IsPowerOfTwo(width) && IsPowerOfTwo(height)) || texture.IsNPOTSupported() ||
        texture.GetUsageMode() == kUsageModeAlwaysPadded)
        return Vector2f(1.0f, 1.0f);
    // With mipmaps, both sizes are shifted down by the master texture limit. 100 data texels on a
    // 128 texel device texture give 100 / 128 = 0.78125, and 50 / 64 after a shift of 1.
    const int32_t shift = texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    auto scale = [shift](int32_t data, int32_t device)
    {
        const int32_t shiftedDevice = device >> shift;
        // A small texture can be shifted down to size 0, which must not become the divisor.
        return shiftedDevice < 1 ? 1.0f : float(data >> shift) / float(shiftedDevice);
    };
    return Vector2f(scale(width, texture.GetGPUWidth()), scale(height, texture.GetGPUHeight()));
}

void SetRoundedRectProperties(Material& material, const Rectf& rect, const DrawTextureBorders& borders)
{
    const float w = rect.width;
    const float h = rect.height;
    const float values[4] = {rect.x, rect.y, std::max(w, 0.0f), std::max(h, 0.0f)};
    material.SetFloatArray(Names().rect, values, 4);
    // Two corners share a side, so no radius may pass half of the shorter side: in a 100 x 40
    // rectangle a radius of 30 becomes 20. The outer max keeps radii from going negative when the
    // rectangle has a negative size.
    const float limit = std::min(w / 2.0f, h / 2.0f);
    float radii[4];
    for (int i = 0; i < 4; ++i)
        radii[i] = std::max(std::min(borders.cornerRadii[i], limit), 0.0f);
    material.SetFloatArray(Names().cornerRadiuses, radii, 4);
    // When all four widths are zero, each border is as wide as the rectangle itself.
    float widths[4] = {w, h, w, h};
    if (borders.widths[0] != 0.0f || borders.widths[1] != 0.0f || borders.widths[2] != 0.0f ||
        borders.widths[3] != 0.0f)
    {
        // Even entries are measured against the width, odd ones against the height, less the
        // radius of the same index. In a 100 x 40 rectangle with radius 20, widths[1] = 50 becomes
        // min(50, 40 - 20) = 20.
        for (int i = 0; i < 4; ++i)
            widths[i] = std::max(std::min(borders.widths[i], (i % 2 == 0 ? w : h) - radii[i]), 0.0f);
    }
    material.SetFloatArray(Names().borderWidths, widths, 4);
}

// Writes the quad or the nine-slice grid; false when the buffer has no room.
bool WriteVertices(DynamicVBO& vbo, DynamicVBOChunkHandle& chunk, const Rectf& rect, const Texture& texture,
                   const Rectf& source, const DrawTextureBorders& borders, ColorRGBA32 color)
{
    const float texelX = texture.GetTexelSizeX();
    const float texelY = texture.GetTexelSizeY();
    // The part of the device texture that holds data: 100 data texels with a texel size of 1/128
    // end at 0.78125. The source rectangle is scaled by it, so 1 means the end of the data.
    const float extentU = texelX * float(texture.GetDataWidth());
    const float extentV = texelY * float(texture.GetDataHeight());
    const float x = rect.x;
    const float y = rect.y;
    const float right = x + rect.width;
    const float bottom = y + rect.height;
    const float uMin = extentU * source.x;
    const float uMax = extentU * (source.x + source.width);
    const float vMin = extentV * source.y;
    const float vMax = extentV * (source.y + source.height);
    const bool sliced = borders.left != 0 || borders.right != 0 || borders.top != 0 || borders.bottom != 0;
    // Four rows of four vertices bound 3 x 3 cells of two triangles each: 9 x 6 = 54 indices.
    const uint32_t vertexCount = sliced ? 16 : 4;
    const uint32_t indexCount = sliced ? 54 : 6;
    if (!vbo.GetChunk(sizeof(GUIVertex), vertexCount, indexCount, kPrimitiveTriangles, &chunk) ||
        chunk.vbPtr == nullptr || chunk.ibPtr == nullptr)
        return false;
    auto* vertices = static_cast<GUIVertex*>(chunk.vbPtr);
    auto* indices = static_cast<uint16_t*>(chunk.ibPtr);
    if (!sliced)
    {
        // Screen y grows downwards and v upwards, so the bottom edge takes vMin and the top edge
        // vMax.
        vertices[0] = GUIVertex{x, bottom, 0.0f, color, uMin, vMin};
        vertices[1] = GUIVertex{right, bottom, 0.0f, color, uMax, vMin};
        vertices[2] = GUIVertex{x, y, 0.0f, color, uMin, vMax};
        vertices[3] = GUIVertex{right, y, 0.0f, color, uMax, vMax};
        const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
        std::copy(quad, quad + 6, indices);
    }
    else
    {
        // The outer edges were snapped by DrawTexture; the inner grid lines are new positions and
        // need their own snap.
        const Vector2f a = SnapPointToPixel(Vector2f(x + float(borders.left), bottom - float(borders.bottom)));
        const Vector2f b = SnapPointToPixel(Vector2f(right - float(borders.right), y + float(borders.top)));
        const float columns[4] = {x, a.x, b.x, right};
        // The scale acts on the texture side alone: a left border of 8 with texel size 1/64 and
        // scale 2 covers u = 0.25 but stays 8 units wide on screen.
        const float us[4] = {uMin, uMin + float(borders.left) * texelX * borders.scale,
                             uMax - float(borders.right) * texelX * borders.scale, uMax};
        const float rows[4] = {bottom, a.y, b.y, y};
        const float vs[4] = {vMin, vMin + float(borders.bottom) * texelY * borders.scale,
                             vMax - float(borders.top) * texelY * borders.scale, vMax};
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
                vertices[4 * row + column] = GUIVertex{columns[column], rows[row], 0.0f, color, us[column], vs[row]};
        }
        int written = 0;
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 3; ++column)
            {
                // k is the cell's lower left vertex, k + 1 its right neighbour and k + 4 the one
                // above. The last cell has k = 10 and reaches index 15. The winding is the same as
                // in the plain quad.
                const uint16_t k = uint16_t(4 * row + column);
                const uint16_t cell[6] = {
                    k, uint16_t(k + 4), uint16_t(k + 1), uint16_t(k + 1), uint16_t(k + 4), uint16_t(k + 5)};
                std::copy(cell, cell + 6, indices + written);
                written += 6;
            }
        }
    }
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    return true;
}
} // namespace

Material* GetDrawTextureDefaultMaterial() { return g_DefaultMaterial; }

void DrawTexture(const Rectf& screenRect, Texture* texture, const Rectf& source, const DrawTextureBorders& borders,
                 ColorRGBA32 color, Material* material, int32_t pass)
{
    // Comes before the texture check, so even a call with a null texture creates the default
    // material.
    if (g_DefaultMaterial == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(kGUITextureShader)) : nullptr;
        g_DefaultMaterial = Material::CreateMaterial(shader, Material::kHideAndDontSave);
    }
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    // The vertices and the `_Rect` property both use the snapped rectangle, so the shader's
    // rounded edges line up with the drawn quad.
    const Rectf rect = SnapRectToPixels(screenRect);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetCachedDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!WriteVertices(vbo, chunk, rect, *texture, source, borders, color))
        return;

    Material* used = material != nullptr ? material : g_DefaultMaterial;
    if (used == nullptr)
        return;
    used->SetTexture(Names().mainTex, texture->GetInstanceID());
    used->SetFloat(Names().manualTex2SRGB, GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f);
    if (used->HasProperty(Names().mainTex))
        used->SetTextureScaleAndOffset(Names().mainTex, MainTextureScale(*texture), Vector2f(0.0f, 0.0f));
    SetRoundedRectProperties(*used, rect, borders);

    const int32_t passCount = used->GetPassCount();
    // Only reports. A pass number that is too high matches no pass in the loop below, so nothing
    // is drawn.
    if (pass >= passCount)
    {
        char message[512];
        std::snprintf(message, sizeof(message),
                      "Invalid pass number (%d) for Graphics.DrawTexture. Material=%s, npasses=%d", pass,
                      used->GetName(), passCount);
        ErrorString(message);
    }
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    VertexDeclaration* declaration = device.GetVertexDeclarationFromCache(MakePositionColorUVLayout(), 1);
    Shader* shader = used->GetShader();
    const int32_t subshader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int32_t i = 0; i < passCount; ++i)
    {
        // Any negative pass selects all of them; the same chunk is drawn again for each one.
        if (pass >= 0 && pass != i)
            continue;
        if (used->SetPass(i, passContext, subshader) >= 0)
            vbo.DrawChunk(chunk, declaration, nullptr, 0);
    }
}

void DrawTexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material, int32_t pass)
{
    DrawTexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), DrawTextureBorders(), color, material, pass);
}

void DrawTexture(const Rectf& screenRect, Texture* texture, int32_t left, int32_t right, int32_t top, int32_t bottom,
                 ColorRGBA32 color, Material* material, float borderScale, int32_t pass)
{
    DrawTextureBorders borders;
    borders.left = left;
    borders.right = right;
    borders.top = top;
    borders.bottom = bottom;
    borders.scale = borderScale;
    // The widths and corner radii keep their zeros, so the material gets the full-size border
    // widths and square corners.
    DrawTexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), borders, color, material, pass);
}

/*
 * Builds textures that show one GI system's data and draws them, with UV layouts and system
 * bounds, for debugging. CreateDebugTexture finds the system by its input hash, lays out one tile
 * or a terrain's grid of chunk tiles, waits for the worker where its output is read, and fills
 * each tile from the data store, the atlas or the input points. The drawing functions at the end
 * are separate: they share lazily made materials and draw in immediate mode or with the renderer's
 * mesh.
 */
#include "Runtime/GI/Engine/GIDebugTextures.h"

#include "Platform/Enlighten/EnlightenDebug.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/ScreenSpaceProjections.h"
#include "Runtime/GI/Engine/GISystemTextures.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// The system points into the scene mapping and the data into the manager's store; neither is
// owned. The data can be null while the system is set, so users check the data.
struct DebugSource
{
    const EnlightenSystemInformation* system = nullptr;
    RadiosityData* data = nullptr;
};

// The system, or null, with its data in the store.
DebugSource SourceOf(EnlightenRuntimeManager& manager, const EnlightenSystemInformation* system)
{
    DebugSource source;
    source.system = system;
    source.data = system != nullptr ? manager.GetDataStore().FindSystemData(system->radiositySystemHash) : nullptr;
    return source;
}

bool FindSource(EnlightenRuntimeManager& manager, const Hash128& inputSystemHash, DebugSource& source)
{
    LightmapSettings* settings = GetLightmapSettings();
    source =
        SourceOf(manager, settings != nullptr ? settings->GetEnlightenSceneMapping().FindSystemByHash(inputSystemHash)
                                              : nullptr);
    return source.data != nullptr;
}

// The size of one system's view, before any terrain grid.
bool GetSourceSize(const DebugSource& source, int32_t type, int32_t& width, int32_t& height)
{
    // The core is required for every view, including albedo and emissive, which do not read it for
    // their size.
    if (source.data->systemCore == nullptr)
        return false;
    switch (type)
    {
    case kGITextureAlbedo:
        return source.data->PeekAlbedoTextureData() != nullptr && source.data->GetTextureSize(width, height);
    case kGITextureEmissive:
        return source.data->PeekEmissiveTextureData() != nullptr && source.data->GetTextureSize(width, height);
    // Charting takes the output size because it is displayed as the irradiance.
    case kGITextureCharting:
    case kGITextureIrradiance:
    case kGITextureDirectionality:
        return Enlighten::GetTextureSize(source.data->systemCore, Enlighten::kTextureOutput, width, height);
    case kGITextureInputWorkspace:
        GetInputPointsTextureSize(Enlighten::GetNumberOfPointsInInputWorkspace(source.data->inputWorkspace), width,
                                  height);
        return true;
    default: return false;
    }
}

// The views read from the atlas share their edge texels with the neighbouring terrain chunks.
bool SharesTileEdges(int32_t type) { return type == kGITextureIrradiance || type == kGITextureDirectionality; }

// Albedo and emissive are read from the system's own data, so building them does not wait for the
// worker.
bool ReadsWorkerOutput(int32_t type) { return SharesTileEdges(type) || type == kGITextureInputWorkspace; }

Texture2D* LookUpTexture(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? LookUpRegistered(id) : nullptr;
    return object != nullptr && object->Is(Texture2D::GetClassType()) ? static_cast<Texture2D*>(object) : nullptr;
}

// The worker writes the atlas texels and the points' light: once flushed, it has finished
// everything queued and writes nothing until the next frame update queues a pass.
bool FlushWorker(EnlightenRuntimeManager& manager)
{
    // Without an update manager nothing can be flushed, and the caller then makes no texture.
    if (manager.GetUpdateManager() == nullptr)
        return false;
    manager.GetUpdateManager()->Flush();
    return true;
}

// Where one system's view goes in the debug texture: at (x, y), its rows sourceWidth texels
// long, of which the width x height that fit its tile are copied.
struct DebugTile
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t sourceWidth = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The system's rectangle of its atlas texture, texel by texel.
void CopyAtlasRect(Texture2D& atlas, const EnlightenSystemInformation& system, const DebugTile& tile, Texture2D& target)
{
    for (int32_t y = 0; y < tile.height; ++y)
    {
        // With the system at (64, 32) in the atlas and the tile at (31, 0), texel (2, 1) is read
        // at (66, 33) and written at (33, 1).
        for (int32_t x = 0; x < tile.width; ++x)
            target.SetPixel(0, tile.x + x, tile.y + y,
                            atlas.GetPixel(0, system.atlasOffsetX + x, system.atlasOffsetY + y));
    }
}

// The image's rows of texelBytes texels, each to its row of the tile.
bool CopyRows(const void* source, size_t texelBytes, const DebugTile& tile, Texture2D& target)
{
    SharedTextureData* pixels = target.GetWritableTextureData();
    // The pitch is the target's row length in bytes. With 4-byte texels and a target 64 wide it is
    // 256, so row 1 of a tile at x = 32, y = 0 starts at byte 384.
    const size_t pitch = size_t(target.GetDataWidth()) * texelBytes;
    // The size test ensures that the target's pixels hold at least texelBytes per texel, as the
    // copies below assume.
    if (source == nullptr || pixels == nullptr || pixels->data.size() < pitch * size_t(target.GetDataHeight()))
        return false;
    const auto* rows = static_cast<const uint8_t*>(source);
    uint8_t* image = pixels->GetImageData(0);
    // Source rows advance by the full source width even when the tile is narrower, so the texels
    // cut off at the right are skipped and do not shift the next row.
    for (int32_t y = 0; y < tile.height; ++y)
        std::memcpy(image + size_t(tile.y + y) * pitch + size_t(tile.x) * texelBytes,
                    rows + size_t(y) * size_t(tile.sourceWidth) * texelBytes, size_t(tile.width) * texelBytes);
    return true;
}

// Each input point's light of the last pass, clamped, in point order; the rest stays black.
bool FillInputPoints(EnlightenRuntimeManager& manager, const DebugSource& source, const DebugTile& tile,
                     Texture2D& target)
{
    auto* system =
        static_cast<Enlighten::CpuSystem*>(manager.GetSystemByRadiosityHash(source.system->radiositySystemHash));
    // The source width divides the point index below, so it must be positive.
    if (system == nullptr || tile.sourceWidth <= 0)
        return false;
    const int32_t count = Enlighten::GetNumberOfPointsInInputWorkspace(source.data->inputWorkspace);
    for (int32_t i = 0; i < count; ++i)
    {
        // Points fill the rows from the left: with a source width of 10, point 23 lands at x = 3,
        // y = 2.
        const int32_t x = i % tile.sourceWidth, y = i / tile.sourceWidth;
        // Indices only move down the rows, so nothing after this point fits either. A point past
        // the right edge is merely skipped, because the next row may still fit.
        if (y >= tile.height)
            break;
        if (x >= tile.width)
            continue;
        Enlighten::InputWorkspaceLitDebugPoint point;
        // One unreadable point fails the whole view, and CreateDebugTexture then discards the
        // texture.
        if (!Enlighten::GetInputWorkspaceLitDebugPoint(system, i, point))
            return false;
        const ColorRGBAf light(std::clamp(point.m_Light.r, 0.0f, 1.0f), std::clamp(point.m_Light.g, 0.0f, 1.0f),
                               std::clamp(point.m_Light.b, 0.0f, 1.0f), 1.0f);
        target.SetPixel(0, tile.x + x, tile.y + y, light);
    }
    return true;
}

// The view of the source, the layout's chunk system, into its tile at (x, y) of the target.
bool FillChunkTile(EnlightenRuntimeManager& manager, const GIDebugTextureLayout& layout, const DebugSource& source,
                   int32_t x, int32_t y, int32_t type, Texture2D& target)
{
    DebugTile tile;
    tile.x = x;
    tile.y = y;
    int32_t width = 0, height = 0;
    if (source.data == nullptr || !GetSourceSize(source, type, width, height))
        return false;
    // A chunk bigger than the first one is cut to its tile.
    tile.sourceWidth = width;
    // Three limits apply: the source's own size, the tile given by the first chunk, and what is
    // left of the target from the tile's origin. The last keeps the raw row copies inside the
    // image.
    tile.width = std::min({width, layout.tileWidth, target.GetDataWidth() - tile.x});
    tile.height = std::min({height, layout.tileHeight, target.GetDataHeight() - tile.y});
    switch (type)
    {
    // The last number is the bytes per texel, 4 for albedo and 8 for emissive, and must match the
    // format of the target built for the same type.
    case kGITextureAlbedo: return CopyRows(source.data->PeekAlbedoTextureData(), 4, tile, target);
    case kGITextureEmissive: return CopyRows(source.data->PeekEmissiveTextureData(), 8, tile, target);
    case kGITextureIrradiance:
    case kGITextureDirectionality:
    {
        // Atlas texture 0 holds the irradiance and texture 1 the directionality.
        Texture2D* atlas = LookUpTexture(
            manager.GetAtlasTextureForSystem(source.system->radiositySystemHash, type == kGITextureIrradiance ? 0 : 1));
        if (atlas == nullptr)
            return false;
        CopyAtlasRect(*atlas, *source.system, tile, target);
        return true;
    }
    case kGITextureInputWorkspace: return FillInputPoints(manager, source, tile, target);
    default: return false;
    }
}

// Lines and wireframes of the debug views.
const ColorRGBAf kDebugBoundsColor(125.0f / 255.0f, 176.0f / 255.0f, 250.0f / 255.0f, 95.0f / 255.0f);

// The debug material of the shader, made on first use (hidden, not saved) and kept by instance
// id; null while no shader has the name.
Material* GetDebugMaterial(const char* shaderName, InstanceID& cached)
{
    // Looking up the id instead of keeping a pointer means that a destroyed material is simply
    // made again. The cast holds because the id is only ever stored from a material created below.
    if (Object* object = cached != kInstanceIDNone ? LookUpRegistered(cached) : nullptr)
        return static_cast<Material*>(object);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(shaderName)) : nullptr;
    // The cached id is left alone here, so a later call tries the shader again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, Material::kHideAndDontSave);
    cached = material->GetInstanceID();
    return material;
}
// The "Unlit/Color" debug material of the bounds and the preview frame.
Material* GetColorMaterial()
{
    static InstanceID s_ColorMaterial = kInstanceIDNone;
    return GetDebugMaterial("Unlit/Color", s_ColorMaterial);
}
// The material's first pass of its active subshader: the vertex channels it reads, or -1.
int32_t SetDebugPass(Material& material)
{
    Shader* shader = material.GetShader();
    return material.SetPass(0, GetGlobalShaderPassContext(), shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
}
} // namespace

void GetInputPointsTextureSize(int32_t pointCount, int32_t& width, int32_t& height)
{
    // The width is the truncated square root, at least 1, and the height always leaves room for
    // the remainder. 10 points give 3 x 4; 9 points also give 3 x 4, with a spare row; 0 points
    // give 1 x 1.
    width = std::max(1, int32_t(std::sqrt(float(std::max(pointCount, 0)))));
    height = int32_t(float(pointCount) / float(width) + 1.0f);
}

bool GetDebugTextureSize(EnlightenRuntimeManager& manager, const Hash128& inputSystemHash, int32_t type, int32_t& width,
                         int32_t& height)
{
    DebugSource source;
    // This is the size of the one system; for a terrain chunk the texture from CreateDebugTexture
    // can be larger, as it covers the whole grid.
    return FindSource(manager, inputSystemHash, source) && GetSourceSize(source, type, width, height);
}

namespace
{
// The layout of the view of system firstSystem, which has the input hash.
bool LayOutDebugTexture(const EnlightenSceneMapping& mapping, int32_t firstSystem, const Hash128& inputSystemHash,
                        int32_t type, int32_t tileWidth, int32_t tileHeight, GIDebugTextureLayout& layout)
{
    // Starting from a fresh layout keeps values of an earlier call from surviving in a reused one.
    layout = GIDebugTextureLayout();
    layout.firstSystem = firstSystem;
    if (layout.firstSystem < 0 || tileWidth < 0 || tileHeight < 0)
        return false;
    layout.tileWidth = layout.width = tileWidth;
    layout.tileHeight = layout.height = tileHeight;
    int32_t chunksX = 0, chunksY = 0;
    // A system outside a terrain keeps the default grid, and its single tile is the whole texture.
    if (!mapping.FindTerrainChunksBySystemHash(chunksX, chunksY, inputSystemHash))
        return true;
    // The grid comes from scene data: its chunks must be systems of the mapping.
    if (chunksX <= 0 || chunksY <= 0 ||
        int64_t(layout.firstSystem) + int64_t(chunksX) * chunksY > int64_t(mapping.m_Systems.size()))
        return false;
    // Charting is treated as irradiance here too, so a caller that passes either type gets the
    // same layout.
    const bool shared = SharesTileEdges(type == kGITextureCharting ? kGITextureIrradiance : type);
    layout.tileStepX = shared ? std::max(tileWidth - 1, 0) : tileWidth;
    layout.tileStepY = shared ? std::max(tileHeight - 1, 0) : tileHeight;
    // Tiles with shared edges overlap by one texel, and the last one adds its closing edge. Four
    // chunks of 33 texels step by 32 and give 4 * 32 + 1 = 129; without sharing they give 4 * 33 =
    // 132.
    const int64_t width = int64_t(chunksX) * layout.tileStepX + (shared ? 1 : 0);
    const int64_t height = int64_t(chunksY) * layout.tileStepY + (shared ? 1 : 0);
    // The products are computed in 64 bits so that an oversized grid is refused before the
    // narrowing below.
    if (width > INT32_MAX || height > INT32_MAX)
        return false;
    layout.chunksX = chunksX;
    layout.chunksY = chunksY;
    layout.width = int32_t(width);
    layout.height = int32_t(height);
    return true;
}

// The tile a chunk's scale-offset in its grid falls in, rounded to the nearest tile.
void TileOriginOf(const GIDebugTextureLayout& layout, const Vector4f& scaleOffset, int32_t& x, int32_t& y)
{
    // The offset is a fraction of the grid: with 4 chunks across, z = 0.26 gives 1.04, so column
    // 1, and x = 32 at a step of 32. Rounding absorbs small inaccuracies, and the clamp keeps
    // stray offsets inside the grid.
    const int32_t column =
        std::clamp(int32_t(std::lround(scaleOffset.z * float(layout.chunksX))), 0, layout.chunksX - 1);
    const int32_t row = std::clamp(int32_t(std::lround(scaleOffset.w * float(layout.chunksY))), 0, layout.chunksY - 1);
    x = column * layout.tileStepX;
    y = row * layout.tileStepY;
}

bool IsSingleTile(const GIDebugTextureLayout& layout) { return layout.chunksX == 1 && layout.chunksY == 1; }

// Every chunk's tile origin of the layout, as GetDebugTileOrigin gives it, in one pass over the
// terrain; false when a chunk has none.
bool GetDebugTileOrigins(const EnlightenSceneMapping& mapping, const GIDebugTextureLayout& layout,
                         std::vector<std::pair<int32_t, int32_t>>& origins)
{
    const size_t chunks = size_t(layout.chunksX) * size_t(layout.chunksY);
    origins.assign(chunks, {0, 0});
    if (IsSingleTile(layout))
        return true;
    // The chunks belong to one terrain, so the renderer of the first system serves for all of
    // them.
    const EnlightenRendererInformation* terrain = mapping.GetSystemRenderer(layout.firstSystem);
    if (terrain == nullptr)
        return false;
    std::vector<Hash128> hashes(chunks);
    // The chunk systems lie one after another in the mapping from firstSystem on;
    // LayOutDebugTexture has checked that the range fits.
    for (size_t chunk = 0; chunk < chunks; ++chunk)
        hashes[chunk] = mapping.m_Systems[size_t(layout.firstSystem) + chunk].inputSystemHash;
    std::vector<Vector4f> scaleOffsets(chunks);
    // A plain bool array is needed because std::vector<bool> packs its elements and has no bool
    // pointer to pass on.
    std::unique_ptr<bool[]> found(new bool[chunks]);
    mapping.GetTerrainChunkDynamicLightmapSTs(terrain->renderer, hashes.data(), chunks, scaleOffsets.data(),
                                              found.get());
    for (size_t chunk = 0; chunk < chunks; ++chunk)
    {
        if (!found[chunk])
            return false;
        TileOriginOf(layout, scaleOffsets[chunk], origins[chunk].first, origins[chunk].second);
    }
    return true;
}
} // namespace

bool GetDebugTextureLayout(const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash, int32_t type,
                           int32_t tileWidth, int32_t tileHeight, GIDebugTextureLayout& layout)
{
    // A hash without a system is caught by the layout's check for a negative first index.
    return LayOutDebugTexture(mapping, mapping.FindSystemIndexByHash(inputSystemHash), inputSystemHash, type, tileWidth,
                              tileHeight, layout);
}

bool GetDebugTileOrigin(const EnlightenSceneMapping& mapping, const GIDebugTextureLayout& layout, int32_t chunk,
                        int32_t& x, int32_t& y)
{
    // The layout comes from the caller and may not match this mapping, so both the chunk and its
    // system index are checked again, in 64 bits to avoid overflow.
    if (chunk < 0 || int64_t(chunk) >= int64_t(layout.chunksX) * layout.chunksY || layout.firstSystem < 0 ||
        int64_t(layout.firstSystem) + chunk >= int64_t(mapping.m_Systems.size()))
        return false;
    if (IsSingleTile(layout))
    {
        x = y = 0;
        return true;
    }
    const EnlightenRendererInformation* terrain = mapping.GetSystemRenderer(layout.firstSystem);
    Vector4f scaleOffset;
    if (terrain == nullptr ||
        !mapping.GetTerrainChunkDynamicLightmapST(
            scaleOffset, terrain->renderer, mapping.m_Systems[size_t(layout.firstSystem + chunk)].inputSystemHash))
        return false;
    TileOriginOf(layout, scaleOffset, x, y);
    return true;
}

// Returns the id of a finished texture or kInstanceIDNone, never a partly filled one. Nothing here
// keeps the texture, so destroying it is left to the caller.
InstanceID CreateDebugTexture(EnlightenRuntimeManager& manager, const Hash128& inputSystemHash, int32_t type)
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return kInstanceIDNone;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const int32_t systemIndex = mapping.FindSystemIndexByHash(inputSystemHash);
    if (systemIndex < 0)
        return kInstanceIDNone;
    // The system that was asked for is the layout's first chunk, and its size becomes the tile
    // size for all chunks.
    const DebugSource first = SourceOf(manager, &mapping.m_Systems[size_t(systemIndex)]);
    int32_t width = 0, height = 0;
    if (first.data == nullptr || !GetSourceSize(first, type, width, height))
        return kInstanceIDNone;
    // Charting shows as the irradiance.
    if (type == kGITextureCharting)
        type = kGITextureIrradiance;
    GIDebugTextureLayout layout;
    std::vector<std::pair<int32_t, int32_t>> origins;
    // The flush comes after the layout, so an invalid grid costs no wait, and before the tiles are
    // filled, so the worker is no longer writing what they read.
    if (!LayOutDebugTexture(mapping, systemIndex, inputSystemHash, type, width, height, layout) ||
        (ReadsWorkerOutput(type) && !FlushWorker(manager)))
        return kInstanceIDNone;
    Texture2D* texture = BuildSystemTexture(layout.width, layout.height, type, manager.IsIrradianceRGB9E5());
    if (texture == nullptr)
        return kInstanceIDNone;
    bool filled = GetDebugTileOrigins(mapping, layout, origins);
    for (size_t chunk = 0; filled && chunk < origins.size(); ++chunk)
    {
        // The first chunk's source is already known; the others are looked up by their place in
        // the mapping. One chunk without data makes the whole view fail.
        const DebugSource source =
            chunk == 0 ? first : SourceOf(manager, &mapping.m_Systems[size_t(layout.firstSystem) + chunk]);
        filled = FillChunkTile(manager, layout, source, origins[chunk].first, origins[chunk].second, type, *texture);
    }
    if (!filled)
    {
        DestroySingleObject(texture);
        return kInstanceIDNone;
    }
    texture->Apply(false, false);
    return texture->GetInstanceID();
}

// The key changes when the system, the type or the counter tied to that type changes, so it can
// tell whether a view needs rebuilding. Types without a counter, charting among them, keep the
// same key for as long as the system's hash stays.
Hash128 DebugTextureKey(const EnlightenRuntimeManager& manager, const Hash128& inputSystemHash, int32_t type)
{
    uint64_t halves[2];
    std::memcpy(halves, inputSystemHash.bytes, sizeof(halves));
    // The two halves are both the seed and the result of each hash, so every value mixes into all
    // earlier ones and their order matters.
    auto chain = [&halves](int32_t value) { SpookyHash::Hash128(&value, sizeof(value), &halves[0], &halves[1]); };
    chain(type);
    switch (type)
    {
    case kGITextureAlbedo:
    case kGITextureEmissive: chain(manager.GetAlbedoOverrunCount()); break;
    case kGITextureIrradiance:
    case kGITextureDirectionality:
    case kGITextureInputWorkspace: chain(manager.GetPreviousAlbedoRenderQueueLength()); break;
    default: break;
    }
    Hash128 key;
    std::memcpy(key.bytes, halves, sizeof(halves));
    return key;
}

// Takes the centre in the first three values and the half extents in the last three. The result is
// -1 only when there is no material; a pass that cannot be set draws nothing and still returns 0.
int32_t DrawSystemBounds(const float centreAndExtent[6])
{
    Material* material = GetColorMaterial();
    if (material == nullptr)
        return -1;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // The corners are given in world space, so the world matrix must be the identity while they
    // are drawn.
    device.SetWorldMatrix(Matrix4x4f::identity);
    static const FastPropertyName kColor("_Color");
    material->SetColor(kColor, kDebugBoundsColor);
    const int32_t channels = SetDebugPass(*material);
    if (channels >= 0)
    {
        const Vector3f centre(centreAndExtent[0], centreAndExtent[1], centreAndExtent[2]);
        // The box is drawn 1 percent larger than the bounds on each axis.
        const Vector3f half = Vector3f(centreAndExtent[3], centreAndExtent[4], centreAndExtent[5]) * 1.01f;
        // Corner i has the maximum on axis k when bit k of i is set; an edge joins corners that
        // differ in one bit.
        auto corner = [&](int32_t i)
        {
            return Vector3f(centre.x + ((i & 1) != 0 ? half.x : -half.x), centre.y + ((i & 2) != 0 ? half.y : -half.y),
                            centre.z + ((i & 4) != 0 ? half.z : -half.z));
        };
        device.ImmediateBegin(kPrimitiveLines, uint32_t(channels));
        for (int32_t i = 0; i < 8; ++i)
        {
            for (int32_t bit = 1; bit < 8; bit <<= 1)
            {
                // Taking only clear bits visits each edge once, from its lower corner: corner 0
                // starts three edges, corner 3 only the one to 7, and corner 7 none, 12 lines in
                // all.
                if ((i & bit) != 0)
                    continue;
                for (const Vector3f& point : {corner(i), corner(i | bit)})
                    device.ImmediateVertex(point.x, point.y, point.z);
            }
        }
        device.ImmediateEnd();
    }
    // Restored outside the branch, so a failed pass does not leave the identity behind.
    device.SetWorldMatrix(savedWorld);
    return 0;
}

void GetGITexturePreviewSize(int32_t textureWidth, int32_t textureHeight, int32_t screenWidth, int32_t screenHeight,
                             float scale, int32_t& width, int32_t& height)
{
    width = textureWidth;
    height = textureHeight;
    // A scale of zero or less means the texture's own size, and a texture without area would
    // divide by zero below.
    if (scale <= 0.0f || textureWidth <= 0 || textureHeight <= 0)
        return;
    const float boxWidth = (float(screenWidth) - 10.0f + 0.5f) * scale;
    const float boxHeight = (float(screenHeight) - 10.0f + 0.5f) * scale;
    // The smaller ratio keeps the proportions inside the box. A 64 x 32 texture on a 1010 x 510
    // screen at scale 0.5 has a box of 500.25 x 250.25, a fit of about 7.82 and a result of 500 x
    // 250.
    const float fit = std::min(boxWidth / float(textureWidth), boxHeight / float(textureHeight));
    width = int32_t(float(textureWidth) * fit);
    height = int32_t(float(textureHeight) * fit);
}

namespace
{
const ColorRGBAf kPreviewFrameColor(242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1.0f);

// Whether the material's pass could be set up and the quad drawn.
bool DrawPixelQuad(GfxDevice& device, Material& material, const Rectf& rect)
{
    const int32_t channels = SetDebugPass(material);
    if (channels < 0)
        return false;
    // Each pair serves as the texture coordinate and as the fraction of the rectangle: for a
    // rectangle at (5, 5) of 100 x 50, corner (1, 0) lies at (105, 5).
    const float corners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    device.ImmediateBegin(kPrimitiveQuads, uint32_t(channels));
    for (const auto& corner : corners)
    {
        device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
        device.ImmediateVertex(rect.x + corner[0] * rect.width, rect.y + corner[1] * rect.height, 0.0f);
    }
    device.ImmediateEnd();
    return true;
}

// "_Decode_HDR" of the preview: RGBM irradiance decodes with range 5, the baked view with the
// lightmaps' own values.
Vector4f PreviewDecodeValues(int32_t type)
{
    // These values stay for the other types, for RGB9E5 irradiance, and when the manager or the
    // settings are absent.
    Vector4f decode(-1.0f, 1.0f, 0.0f, 0.0f);
    if (type == kGITextureIrradiance)
    {
        if (const EnlightenRuntimeManager* manager = GetRealtimeGIManager(); manager && !manager->IsIrradianceRGB9E5())
            decode.x = 5.0f;
    }
    else if (type == kGITextureBaked)
    {
        if (const LightmapSettings* settings = GetLightmapSettings())
            decode = settings->GetLightmapDecodeValues();
    }
    return decode;
}

// Where the renderer's UVs of the mode lie in the previewed texture.
Vector4f UVLayoutScaleOffset(const Renderer& renderer, int32_t uvMode)
{
    // Mode 1 uses the place in the realtime GI atlas and mode 0 the place in the baked lightmap. A
    // renderer unknown to the mapping, or with a lightmap index of 0xFFFE or above, falls through
    // to the whole texture.
    if (uvMode == 1)
    {
        LightmapSettings* settings = GetLightmapSettings();
        const EnlightenRendererInformation* information =
            settings != nullptr ? settings->GetEnlightenSceneMapping().FindRendererInformation(renderer.GetInstanceID())
                                : nullptr;
        if (information != nullptr)
            return GetRendererDynamicLightmapST(&renderer, *information);
    }
    else if (uvMode == 0 && renderer.GetLightmapIndex() < 0xFFFE)
        return renderer.GetLightmapScaleOffset();
    return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}

void DrawUVLayout(GfxDevice& device, const MeshRenderer& renderer, int32_t uvMode)
{
    static InstanceID s_UVMaterial = kInstanceIDNone;
    Material* material = GetDebugMaterial("Hidden/GIDebug/UV1sAsPositions", s_UVMaterial);
    Mesh* mesh = renderer.GetCachedMesh();
    if (material == nullptr || mesh == nullptr)
        return;
    static const FastPropertyName kColor("_Color");
    static const FastPropertyName kStaticUV1("_StaticUV1");
    material->SetColor(kColor, kDebugBoundsColor);
    // Mode 0 asks the shader for the static UVs, matching the baked scale and offset chosen by
    // UVLayoutScaleOffset.
    material->SetFloat(kStaticUV1, uvMode == 0 ? 1.0f : 0.0f);
    const Vector4f scaleOffset = UVLayoutScaleOffset(renderer, uvMode);
    SetLightmapScaleOffsets(device.GetBuiltinParamValuesForWrite(), scaleOffset, scaleOffset);
    const int32_t channels = SetDebugPass(*material);
    if (channels < 0)
        return;
    // Wireframe is device state, so it is switched on only after the last early return and off
    // again after the loop.
    device.SetWireframe(true);
    for (uint32_t subMesh = 0; subMesh < mesh->GetSubMeshCount(); ++subMesh)
        DrawMesh(uint32_t(channels), *mesh, int32_t(subMesh), nullptr);
    device.SetWireframe(false);
}

// Decides which UV set the preview shader is told to use: the types listed set "_StaticUV1" to 1,
// the rest to 0.
bool UsesStaticUV(int32_t type)
{
    switch (type)
    {
    case kGITextureBaked:
    case kGITextureBakedDirectionality:
    case 8:
    case kGITextureBakedAlbedo:
    case kGITextureBakedEmissive:
    case kGITextureBakedCharting:
    case kGITextureBakedTexelValidity:
    case kGITextureBakedUVOverlap: return true;
    default: return false;
    }
}
} // namespace

void DrawGITexturePreview(Texture2D& texture, int32_t type, const Renderer* renderer, int32_t uvMode, float scale)
{
    static InstanceID s_TextureMaterial = kInstanceIDNone;
    Material* color = GetColorMaterial();
    Material* preview = GetDebugMaterial("Hidden/GIDebug/TextureUV", s_TextureMaterial);
    // Both materials are needed before any device state changes, so a missing shader draws nothing
    // at all.
    if (color == nullptr || preview == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Must be constructed before the pixel projection and the identity world matrix replace the
    // current ones.
    DeviceMVPMatricesState savedMatrices(device);
    const ScreenManager& screen = GetScreenManager();
    int32_t width = 0, height = 0;
    GetGITexturePreviewSize(texture.GetDataWidth(), texture.GetDataHeight(), screen.GetWidth(), screen.GetHeight(),
                            scale, width, height);
    LoadPixelMatrix(Rectf(0.0f, 0.0f, float(screen.GetWidth()), float(screen.GetHeight())), device, true);
    device.SetWorldMatrix(Matrix4x4f::identity);

    static const FastPropertyName kColor("_Color");
    // The colour is set on every draw because DrawSystemBounds uses the same material with its own
    // colour. A scaled preview gets a white frame, one at the texture's own size the frame colour.
    color->SetColor(kColor, scale > 0.0f ? ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f) : kPreviewFrameColor);
    // The frame is a filled quad one pixel larger on each side, so the texture has to be drawn
    // after it. For 100 x 50 it spans 4 to 106 across, and the texture then covers 5 to 105.
    DrawPixelQuad(device, *color, Rectf(4.0f, 4.0f, float(width + 2), float(height + 2)));

    static const FastPropertyName kMainTex("_MainTex");
    static const FastPropertyName kStaticUV1("_StaticUV1");
    static const FastPropertyName kDecodeHDR("_Decode_HDR");
    static const FastPropertyName kConvertToLinearSpace("_ConvertToLinearSpace");
    preview->SetTexture(kMainTex, texture.GetInstanceID());
    preview->SetFloat(kStaticUV1, UsesStaticUV(type) ? 1.0f : 0.0f);
    preview->SetVector(kDecodeHDR, PreviewDecodeValues(type));
    const bool gamma = GetActiveColorSpace() != kLinearColorSpace;
    // Only emissive and irradiance ask the shader for the conversion, and only when the active
    // colour space is not linear.
    preview->SetFloat(kConvertToLinearSpace,
                      gamma && (type == kGITextureEmissive || type == kGITextureIrradiance) ? 1.0f : 0.0f);
    const Vector4f whole(1.0f, 1.0f, 0.0f, 0.0f);
    // Both lightmap transforms are reset to cover the whole texture, so values from an earlier
    // draw do not shift the preview. DrawUVLayout later replaces them with the renderer's own.
    SetLightmapScaleOffsets(device.GetBuiltinParamValuesForWrite(), whole, whole);
    const bool drawn = DrawPixelQuad(device, *preview, Rectf(5.0f, 5.0f, float(width), float(height)));
    // The UV layout goes over the texture, so it is skipped when the texture could not be drawn.
    // It also needs a positive scale, and the class check makes the cast below valid.
    if (drawn && renderer != nullptr && scale > 0.0f && renderer->Is(MeshRenderer::GetClassType()))
        DrawUVLayout(device, *static_cast<const MeshRenderer*>(renderer), uvMode);
}

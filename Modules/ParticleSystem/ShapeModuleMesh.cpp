// The shape module's mesh source: resolving it, its element tables, the per-update hold on its
// data and the start values of particles placed on it.
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Modules/ParticleSystem/ShapeModule.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/Skinning/BlendShapeApplication.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Finds the mesh that a shape emits from, holds its data for the length of an update and places
// particles on it in groups of four lanes. ResolveMesh picks the mesh, registers the owner as its
// user and builds the element table. UpdateMeshAndTexture repeats that when the source or a
// setting of the build has changed, then acquires the shared data and the skin. EmitFromMesh reads
// them to choose elements, deform corners and blend lanes, and does nothing without held data.
// ReleaseMeshData ends the hold, after which the next update can acquire again.
constexpr float kExpiredAgePercent = 100.00001f;
// Stands in wherever no vertex, material or texture colour can be had.
const ColorRGBA32 kMeshDefaultColor(255, 255, 255, 255);

// Type 6 takes its mesh from an asset reference; 13 and 14 take it from a renderer.
bool IsMeshType(int32_t type) { return type == 6 || type == 13 || type == 14; }

Mesh* ResolveMeshAsset(InstanceID id)
{
    // The id may be unset, may no longer resolve or may name another class of object. The type
    // check before the cast turns the last case into null too.
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(Mesh::GetClassType()) ? static_cast<Mesh*>(object) : nullptr;
}

StrideIterator Channel(const VertexData& data, int channel, uint8_t format, uint8_t minDimension)
{
    // Callers copy raw bytes in a fixed layout, so a channel of another format or with too few
    // components counts as absent. They test the returned pointer for null before reading.
    const ChannelInfo& info = data.GetChannel(channel);
    if (data.GetDataPtr() == nullptr || !data.HasChannel(channel) || info.format != format ||
        info.GetDimension() < minDimension)
        return {nullptr, 0};
    return data.MakeStrideIterator(channel, 0);
}

uint8_t Product(uint8_t a, uint8_t b) { return MultiplyColorBytes(a, b); }

ColorRGBA32 FloatToColor(const float* c)
{
    uint8_t out[4];
    for (int k = 0; k < 4; ++k)
        out[k] = NormalizedFloatToByte(c[k]);
    return ColorRGBA32(out[0], out[1], out[2], out[3]);
}

Vector3f ReadVector(const StrideIterator& it, uint32_t v)
{
    float f[3];
    // memcpy avoids assuming that the vertex stream is aligned for floats, and the widened product
    // keeps a large index times the stride from overflowing 32 bits. The caller must have checked
    // v against the vertex count.
    std::memcpy(f, it.pointer + static_cast<size_t>(v) * it.stride, sizeof(f));
    return Vector3f(f[0], f[1], f[2]);
}

// The mesh data as the element table reads it; index counts are limited to the index buffer.
struct MeshTableSource
{
    // source points into this vector's storage, so the object has to stay alive and unmoved while
    // source is in use.
    std::vector<ShapeMeshSubMesh> subMeshes;
    ShapeMeshSource source;

    explicit MeshTableSource(const SharedMeshData& data)
    {
        // Format 1 means 32-bit indices; any other value is read as 16-bit.
        const uint32_t indexSize = data.indexFormat == 1 ? 4 : 2;
        const size_t bytes = data.indexBuffer.size();
        for (const SubMesh& subMesh : data.subMeshes)
        {
            // A sub-mesh that starts past the buffer gets a null pointer and a count of 0. One
            // that runs over the end is cut: with 100 bytes, a start at 40 and 2-byte indices, 30
            // indices remain, so a count of 36 becomes 30.
            const bool inside = subMesh.firstByte < bytes;
            const size_t available = inside ? (bytes - subMesh.firstByte) / indexSize : 0;
            subMeshes.push_back({inside ? data.indexBuffer.data() + subMesh.firstByte : nullptr,
                                 static_cast<uint32_t>(std::min<size_t>(subMesh.indexCount, available)),
                                 subMesh.topology});
        }
        // Sub-mesh pointers are taken after the loop, because push_back may move the storage while
        // the list grows.
        const StrideIterator positions = Channel(data.vertexData, kVertexChannelPosition, kVertexFormatFloat32, 3);
        // Without readable positions no vertex exists for the table.
        source = {
            positions.pointer, positions.stride, positions.pointer != nullptr ? data.vertexData.GetVertexCount() : 0,
            indexSize,         subMeshes.data(), static_cast<uint32_t>(subMeshes.size())};
    }
};
// The mesh data a group of particles is placed on: its channels, its skin, and the element table.
struct MeshEmissionSource
{
    const ShapeModuleMeshElements& table;
    // In this and the other iterators a null pointer means that the mesh lacks the channel or that
    // it is not wanted.
    StrideIterator positions{nullptr, 0};
    StrideIterator normals{nullptr, 0};
    StrideIterator colors{nullptr, 0};
    // Tells ColorOf whether a colour is stored as four floats or four bytes.
    bool floatColors = false;
    StrideIterator uvs{nullptr, 0};
    uint32_t vertexCount = 0;
    // Borrowed from the module, which releases it in ReleaseMeshData.
    const SkinMeshInfo* skin = nullptr;
    bool blendShapes = false;
    bool bones = false;
    uint32_t skinCount = 0;
    // True when blend shapes or bones apply. While it is false the corner arrays hold no values
    // and must not be read.
    bool deformed = false;

    // Needs a colour channel and a vertex index in range; it checks neither.
    ColorRGBA32 ColorOf(uint32_t v) const
    {
        if (floatColors)
        {
            float c[4];
            std::memcpy(c, colors.pointer + static_cast<size_t>(v) * colors.stride, sizeof(c));
            return FloatToColor(c);
        }
        ColorRGBA32 c;
        std::memcpy(&c, colors.pointer + static_cast<size_t>(v) * colors.stride, sizeof(c));
        return c;
    }
};

// The elements four lanes were placed on, and each lane's corner weights.
struct MeshLanes
{
    // Indices into the table's elements, one per lane.
    uint32_t chosen[4];
    // Starts at zero because placement mode 0 sets the weight of a single corner and the blend
    // still reads three.
    float weights[4][3] = {};
    // Filled in placement mode 0, where the colour is taken from exactly this corner.
    int corner[4] = {};
    // False when a corner of the element lies past the vertices of the held mesh; no vertex is
    // read for such a lane.
    bool inside[4];
};

// What the four lanes give the particles.
struct MeshLanePoints
{
    // d holds the blended normals, which are not brought back to unit length here.
    Vector3f p[4], d[4];
    ColorRGBA32 factor[4];
    float texU[4] = {}, texV[4] = {};
};

// The elements and corner weights of four lanes: a corner of a random element (mode 0), a point
// on an edge (1) or inside a triangle of an element chosen by size.
void ChooseMeshElements(Rand4& random, int32_t placementMode, const MeshEmissionSource& source, MeshLanes& lanes)
{
    const ShapeModuleMeshElements& table = source.table;
    const size_t n = table.elements.size();
    uint32_t(&chosen)[4] = lanes.chosen;
    float(&weights)[4][3] = lanes.weights;
    int(&corner)[4] = lanes.corner;
    if (placementMode == 0)
    {
        // The order and number of draws decide the placements that a seed gives, so adding,
        // dropping or swapping one changes later particles as well.
        uint32_t drawnElement[4], drawnCorner[4];
        random.GetUInt(drawnElement);
        random.GetUInt(drawnCorner);
        for (int l = 0; l < 4; ++l)
        {
            // The remainder needs a table with at least one element, which EmitFromMesh ensures by
            // returning early.
            chosen[l] = drawnElement[l] % static_cast<uint32_t>(n);
            // The lower limit of 1 prevents a remainder by zero. With 3 corners, a draw of 7 picks
            // corner 1.
            corner[l] = static_cast<int>(drawnCorner[l] % static_cast<uint32_t>(std::max(table.cornersPerElement, 1)));
            // A full weight on one corner makes the shared blend reproduce that vertex.
            weights[l][corner[l]] = 1.0f;
        }
    }
    else
    {
        float r[4], a[4], b[4] = {};
        random.GetFloat(r);
        random.GetFloat(a);
        // An edge point needs one number besides the element choice and a triangle point two, so
        // edge mode consumes fewer draws per group.
        if (placementMode != 1)
            random.GetFloat(b);
        for (int l = 0; l < 4; ++l)
        {
            chosen[l] = static_cast<uint32_t>(table.ChooseWeighted(r[l]));
            // A single draw has to settle both the edge and the point along it, so it is stretched
            // over three edges: 0.5 becomes 1.5.
            if (placementMode == 1)
                MeshEdgeWeights(3.0f * a[l], weights[l]);
            else
                MeshTriangleWeights(a[l], b[l], weights[l]);
        }
    }
    for (int l = 0; l < 4; ++l)
    {
        // The three corners are tested even where a weight is zero, since the blend reads them
        // regardless. The table may date from a mesh that had more vertices.
        const MeshElement& e = table.elements[chosen[l]];
        lanes.inside[l] =
            e.corners[0] < source.vertexCount && e.corners[1] < source.vertexCount && e.corners[2] < source.vertexCount;
    }
}

// With a skin, the corners of the four elements deformed: per corner, x of the four lanes,
// then y, then z. Without one the corners are read where they are used.
void DeformMeshCorners(const MeshEmissionSource& source, const MeshLanes& lanes, float (&cornerP)[3][12],
                       float (&cornerN)[3][12])
{
    const ShapeModuleMeshElements& table = source.table;
    const StrideIterator& positions = source.positions;
    const StrideIterator& normals = source.normals;
    const SkinMeshInfo* skin = source.skin;
    const bool blendShapes = source.blendShapes;
    const bool bones = source.bones;
    const uint32_t skinCount = source.skinCount;
    const bool deformed = source.deformed;
    const bool(&inside)[4] = lanes.inside;
    const uint32_t(&chosen)[4] = lanes.chosen;
    // Works one corner at a time across the four lanes, because the blend shape call takes four
    // vertices at once. Without deformation nothing is written.
    for (int k = 0; k < 3 && deformed; ++k)
    {
        uint32_t v[4];
        for (int l = 0; l < 4; ++l)
        {
            // No blend shape holds this index, so an outside lane reads nothing.
            v[l] = inside[l] ? table.elements[chosen[l]].corners[k] : UINT32_MAX;
            const bool read = inside[l];
            // An outside lane gets zeros, so the four-wide call receives defined input.
            const Vector3f position = read ? ReadVector(positions, v[l]) : Vector3f(0, 0, 0);
            const Vector3f normal = read && normals.pointer != nullptr ? ReadVector(normals, v[l]) : Vector3f(0, 0, 0);
            for (int axis = 0; axis < 3; ++axis)
            {
                // Lane 2 of the y axis, for example, lands at 4 * 1 + 2 = 6.
                cornerP[k][4 * axis + l] = position[axis];
                cornerN[k][4 * axis + l] = normal[axis];
            }
        }
        // Blend shapes are defined on the mesh as stored, so they are applied before the bones
        // move the vertex.
        if (blendShapes)
            ApplyBlendShapesToFourVertices(*skin, v, cornerP[k], cornerN[k]);
        for (int l = 0; l < 4 && bones; ++l)
        {
            // A vertex without bone weights keeps its position from the step above.
            if (!inside[l] || v[l] >= skinCount)
                continue;
            // Combines the matrices of the bones that influence this vertex into one, used for
            // both its position and its normal.
            const Matrix4x4f m = BlendSkinMatrix(skin->boneMatrices, static_cast<uint32_t>(skin->boneCount),
                                                 skin->bonesPerVertex, skin->skinStream, v[l]);
            const Vector3f position = m.MultiplyPoint3(Vector3f(cornerP[k][l], cornerP[k][4 + l], cornerP[k][8 + l]));
            // A normal is a direction, so it is transformed without the matrix's translation.
            const Vector3f normal = m.MultiplyVector3(Vector3f(cornerN[k][l], cornerN[k][4 + l], cornerN[k][8 + l]));
            for (int axis = 0; axis < 3; ++axis)
            {
                cornerP[k][4 * axis + l] = position[axis];
                cornerN[k][4 * axis + l] = normal[axis];
            }
        }
    }
}

// The lanes' positions, normals, colour factors and texture coordinates blended from their
// elements' corners, deformed or as stored.
void BlendMeshLanes(const MeshEmissionSource& source, const MeshLanes& lanes, const float (&cornerP)[3][12],
                    const float (&cornerN)[3][12], int32_t placementMode, float normalOffset, MeshLanePoints& out)
{
    const ShapeModuleMeshElements& table = source.table;
    const StrideIterator& positions = source.positions;
    const StrideIterator& normals = source.normals;
    const StrideIterator& colors = source.colors;
    const StrideIterator& uvs = source.uvs;
    const bool deformed = source.deformed;
    const bool(&inside)[4] = lanes.inside;
    const uint32_t(&chosen)[4] = lanes.chosen;
    const float(&weights)[4][3] = lanes.weights;
    const int(&corner)[4] = lanes.corner;
    Vector3f(&p)[4] = out.p;
    Vector3f(&d)[4] = out.d;
    ColorRGBA32(&factor)[4] = out.factor;
    float(&texU)[4] = out.texU;
    float(&texV)[4] = out.texV;
    for (int l = 0; l < 4; ++l)
    {
        const MeshElement& e = table.elements[chosen[l]];
        // The sums start at zero, so a lane outside the mesh ends at the origin with no normal.
        p[l] = d[l] = Vector3f(0.0f, 0.0f, 0.0f);
        // Wider than a byte, so the three weighted corner colours can be summed before the result
        // is limited to 255.
        uint32_t c[4] = {0, 0, 0, 0};
        for (int k = 0; k < 3 && inside[l]; ++k)
        {
            const uint32_t v = e.corners[k];
            if (deformed)
            {
                p[l] += Vector3f(cornerP[k][l], cornerP[k][4 + l], cornerP[k][8 + l]) * weights[l][k];
                d[l] += Vector3f(cornerN[k][l], cornerN[k][4 + l], cornerN[k][8 + l]) * weights[l][k];
            }
            else
            {
                p[l] += ReadVector(positions, v) * weights[l][k];
                // Without normals d stays zero, which also cancels the normal offset further down.
                if (normals.pointer != nullptr)
                    d[l] += ReadVector(normals, v) * weights[l][k];
            }
            if (uvs.pointer != nullptr)
            {
                float uv[2];
                std::memcpy(uv, uvs.pointer + static_cast<size_t>(v) * uvs.stride, sizeof(uv));
                texU[l] += uv[0] * weights[l][k];
                texV[l] += uv[1] * weights[l][k];
            }
            if (colors.pointer != nullptr)
            {
                const ColorRGBA32 vc = source.ColorOf(v);
                // The weight becomes a byte so that Product can scale a colour channel with it.
                const uint8_t w = SaturatingTruncate<uint8_t>(weights[l][k] * 255.0f);
                for (int ch = 0; ch < 4; ++ch)
                    c[ch] += Product(vc[ch], w);
            }
        }
        // Without vertex colours the sub-mesh colour applies, or white if the slot is out of
        // range; the cast to size_t turns a negative slot into a huge one, which fails the same
        // test. Mode 0 reads its corner's colour directly and so avoids the rounding of byte
        // weights.
        if (colors.pointer == nullptr || !inside[l])
            factor[l] = static_cast<size_t>(e.subMeshSlot) < table.subMeshColors.size()
                            ? table.subMeshColors[static_cast<size_t>(e.subMeshSlot)]
                            : kMeshDefaultColor;
        else if (placementMode == 0)
            factor[l] = source.ColorOf(e.corners[corner[l]]);
        else
            factor[l] =
                ColorRGBA32(static_cast<uint8_t>(std::min(c[0], 255u)), static_cast<uint8_t>(std::min(c[1], 255u)),
                            static_cast<uint8_t>(std::min(c[2], 255u)), static_cast<uint8_t>(std::min(c[3], 255u)));
        // The offset scales with the length of the blended normal, so normals that diverge across
        // an element shift its interior less than its corners.
        p[l] += d[l] * normalOffset;
        // Wrapped after the blend, since wrapping the corners first would break an element whose
        // coordinates cross a tile border.
        texU[l] = WrapMeshTextureCoordinate(texU[l]);
        texV[l] = WrapMeshTextureCoordinate(texV[l]);
    }
}
} // namespace

void ShapeModule::LeaveMeshUserList(Object& owner)
{
    // m_MeshUserOf is kept apart from m_SourceMesh because a failed build clears the source while
    // the registration remains to be undone.
    if (m_MeshUserOf != nullptr)
        m_MeshUserOf->RemoveObjectUser(owner);
    m_MeshUserOf = nullptr;
}

Object* ShapeModule::ResolveRendererSource() const
{
    // Types other than 13 and 14 have no renderer and yield null.
    const InstanceID id = type == 13 ? m_MeshRenderer : type == 14 ? m_SkinnedMeshRenderer : kInstanceIDNone;
    return id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
}

Mesh* ShapeModule::ResolveSourceMesh(AABB& bounds) const
{
    bounds = AABB::zero;
    if (type == 13 || type == 14)
    {
        // The renderer classes live above the particle core: the player hands their meshes over.
        Object* renderer = ResolveRendererSource();
        const ParticleSystemPlayerCalls& calls = ParticleSystemUpdateManager::GetPlayerCalls();
        // The player may not have installed this call; the shape then has no mesh, just as with a
        // missing renderer.
        Mesh* mesh = renderer != nullptr && calls.shapeRendererMesh != nullptr
                         ? calls.shapeRendererMesh(*renderer, type == 14, bounds)
                         : nullptr;
        // The call receives bounds by reference and may have written to it before failing.
        if (mesh == nullptr)
            bounds = AABB::zero;
        return mesh;
    }
    // For an asset the bounds are those of sub-mesh 0, and they stay zero for a mesh without
    // sub-meshes.
    Mesh* mesh = ResolveMeshAsset(m_Mesh);
    if (mesh != nullptr && mesh->GetSubMeshCount() != 0)
        bounds = mesh->GetSubMesh(0).localAABB;
    return mesh;
}

void ShapeModule::ResolveMesh(Object& owner)
{
    m_SourceMesh = ResolveSourceMesh(m_MeshBounds);
    if (m_SourceMesh != nullptr)
    {
        // Registers once per mesh: resolving the same one again skips this, and a different one
        // first drops the old registration.
        if (m_MeshUserOf != m_SourceMesh)
        {
            LeaveMeshUserList(owner);
            m_SourceMesh->AddObjectUser(owner);
            m_MeshUserOf = m_SourceMesh;
        }
    }
    // The clamp comes before the build, which uses the material index to select a sub-mesh.
    ClampMeshMaterialIndex();
    BuildMeshElements();
}

void ShapeModule::OnSystemLoaded(Object& owner, const ParticleSystemMainSettings& settings)
{
    // Leaving first clears m_MeshUserOf, so ResolveMesh registers the owner anew even if the mesh
    // is the same.
    LeaveMeshUserList(owner);
    ResolveMesh(owner);
    ResetRandomSeed(settings);
}

void ShapeModule::ClampMeshMaterialIndex()
{
    if (m_SourceMesh == nullptr)
        return;
    // With 3 sub-meshes an index of 5 becomes 2. With none, last is -1 and the outer max brings
    // the index back to 0.
    const int32_t last = static_cast<int32_t>(m_SourceMesh->GetSubMeshCount()) - 1;
    m_MeshMaterialIndex = std::max(std::min(m_MeshMaterialIndex, last), 0);
}

void ShapeModule::BuildMeshElements()
{
    // The settings are recorded even when there is no mesh. UpdateMeshAndTexture compares them
    // with the current ones to decide on a rebuild.
    m_BuiltMaterialIndex = m_MeshMaterialIndex;
    m_BuiltUseMaterialIndex = m_UseMeshMaterialIndex;
    m_BuiltUseMeshColors = m_UseMeshColors;
    m_BuiltPlacementMode = placementMode;
    if (m_SourceMesh == nullptr)
    {
        m_MeshElements.Clear();
        return;
    }
    const MeshTableSource table(m_SourceMesh->GetSharedMeshData());
    // An index of -1 stands for no restriction to one sub-mesh. The last argument asks for the
    // size lookup, which mode 0 does not use. A failed build drops the source, so the next update
    // resolves it again.
    if (!m_MeshElements.Build(table.source, m_UseMeshMaterialIndex ? m_MeshMaterialIndex : -1, placementMode != 0))
        m_SourceMesh = nullptr;
}

void ShapeModule::RefreshTextureCopy()
{
    Object* object = m_Texture != kInstanceIDNone ? ResolvePPtr(m_Texture) : nullptr;
    Texture2D* texture =
        object != nullptr && object->Is(Texture2D::GetClassType()) ? static_cast<Texture2D*>(object) : nullptr;
    // The copy is renewed for another texture or another size; new pixels at an unchanged size do
    // not trigger it.
    const bool assigned = texture != m_SampledTexture;
    // The same texture is copied again when its size changed, so the copy matches its size.
    if (!assigned && (texture == nullptr ||
                      (texture->GetDataWidth() == m_TextureWidth && texture->GetDataHeight() == m_TextureHeight)))
        return;
    m_SampledTexture = texture;
    // Emptied before the null check, so that removing the texture also removes its pixels.
    m_TexturePixels.resize_uninitialized(0);
    m_TextureWidth = m_TextureHeight = 0;
    if (texture == nullptr)
        return;
    // Reported on assignment alone, so a texture that merely changes size does not repeat the
    // message.
    if (assigned && !texture->IsReadable())
        ErrorStringObject("Ensure Read/Write is enabled on the Particle System's Texture.", texture->GetInstanceID());
    const int32_t w = std::max(texture->GetDataWidth(), 0), h = std::max(texture->GetDataHeight(), 0);
    // A texture without readable pixels leaves the copy white: it then tints nothing.
    m_TexturePixels.resize_initialized(static_cast<size_t>(w) * static_cast<size_t>(h), kMeshDefaultColor);
    // Fills in the real pixels over the white ones set above. The size passed along is that of the
    // buffer.
    texture->GetPixels32(0, m_TexturePixels.data(), static_cast<int32_t>(m_TexturePixels.size()));
    m_TextureWidth = w;
    m_TextureHeight = h;
}

ShapeTextureSampler ShapeModule::MakeTextureSampler() const
{
    ShapeTextureSampler sampler;
    // The sampler learns whether a texture is assigned separately from the pixels, as an assigned
    // texture of zero size leaves the copy empty.
    sampler.Init(m_TexturePixels, m_SampledTexture != nullptr, m_TextureWidth, m_TextureHeight, m_TextureClipChannel,
                 m_TextureClipThreshold, m_TextureColorAffectsParticles, m_TextureAlphaAffectsParticles,
                 m_TextureBilinearFiltering);
    return sampler;
}

void ShapeModule::UpdateMeshColors()
{
    dynamic_array<ColorRGBA32>& colors = m_MeshElements.subMeshColors;
    // The colours are a product of the table build, so there is nothing to fill when it made none.
    if (!m_UseMeshColors || colors.empty())
        return;
    // Null for type 6, which leaves its slots white.
    Object* renderer = ResolveRendererSource();
    const ParticleSystemPlayerCalls& calls = ParticleSystemUpdateManager::GetPlayerCalls();
    // With the material index on, the one processed sub-mesh takes that material.
    const int32_t first = m_UseMeshMaterialIndex ? m_MeshMaterialIndex : 0;
    // With the material index on and set to 2, slot 0 takes material 2. With it off, slot 0 takes
    // material 0, slot 1 material 1 and so on.
    for (size_t slot = 0; slot < colors.size(); ++slot)
    {
        ColorRGBA32 color = kMeshDefaultColor;
        // On failure the colour is set again, because the call may have changed it before
        // returning false.
        if (renderer == nullptr || calls.shapeRendererMaterialColor == nullptr ||
            !calls.shapeRendererMaterialColor(*renderer, first + static_cast<int32_t>(slot), color))
            color = kMeshDefaultColor;
        colors[slot] = color;
    }
}

void ShapeModule::UpdateMeshAndTexture(Object& owner, const Matrix4x4f& worldToLocal)
{
    // Runs ahead of the type check, so the copy is kept current for the other shapes too.
    RefreshTextureCopy();
    // Data already held means that this update is prepared; acquiring again would need a second
    // release.
    if (!IsMeshType(type) || m_MeshData != nullptr)
        return;
    AABB bounds;
    // The bounds of this probe are discarded; m_MeshBounds changes when ResolveMesh runs.
    const bool sameSource = ResolveSourceMesh(bounds) == m_SourceMesh;
    // The lookup is made for the placement mode of the build, so a change of mode rebuilds too.
    const bool sameKey = m_BuiltMaterialIndex == m_MeshMaterialIndex &&
                         m_BuiltUseMaterialIndex == m_UseMeshMaterialIndex && m_BuiltUseMeshColors == m_UseMeshColors &&
                         m_BuiltPlacementMode == placementMode;
    // A missing source is looked up again on each such update, so a mesh that becomes available
    // later is picked up.
    if (!sameSource || !sameKey || m_SourceMesh == nullptr)
        ResolveMesh(owner);
    if (m_SourceMesh != nullptr)
    {
        const ParticleSystemPlayerCalls& calls = ParticleSystemUpdateManager::GetPlayerCalls();
        // Type 13 has a renderer as well, but only type 14 brings a skin.
        Object* renderer = type == 14 ? ResolveRendererSource() : nullptr;
        // Before the data is held: preparing the skin may give the mesh new shared data, whose
        // bone weights the record then points into.
        if (renderer != nullptr && calls.shapeRendererSkin != nullptr)
            m_SkinInfo = calls.shapeRendererSkin(*renderer, worldToLocal);
        // The work behind the fence must be finished before EmitFromMesh reads the matrices and
        // weights in the record.
        if (m_SkinInfo != nullptr && !m_SkinInfo->fence.IsEmpty())
            CompleteFence(m_SkinInfo->fence);
        // The hold keeps this data available until ReleaseMeshData, and the pointer also marks the
        // update as prepared.
        m_MeshData = m_SourceMesh->AcquireSharedMeshData();
        UpdateMeshColors();
    }
    // Choosing by size has nothing to go by when the total is zero. Mode 0 picks elements by
    // number and needs no area.
    if (m_MeshElements.totalSize == 0.0f && placementMode != 0)
        WarningStringObject("Particle System is trying to spawn on a mesh with zero surface area",
                            owner.GetInstanceID());
}

void ShapeModule::ReleaseMeshData()
{
    // Calling this without a hold is harmless for the mesh data. Clearing the pointer is what
    // allows the next UpdateMeshAndTexture to acquire it.
    if (m_MeshData != nullptr)
        ReleaseSharedMeshData(m_MeshData);
    m_MeshData = nullptr;
    ReleaseSkinMeshInfo(m_SkinInfo);
    m_SkinInfo = nullptr;
}

void ShapeModule::ClearMesh()
{
    // Forgets the mesh without calling into it or leaving its user list, unlike LeaveMeshUserList.
    m_SourceMesh = nullptr;
    m_MeshUserOf = nullptr;
}

void ShapeModule::EmitFromMesh(ParticleStore& store, size_t start, size_t count, const Matrix4x4f& emitter,
                               const Matrix4x4f& shape, bool rotationAxes)
{
    const ShapeModuleMeshElements& table = m_MeshElements;
    // The second condition also protects the remainder by the element count in ChooseMeshElements.
    if (m_MeshData == nullptr || table.elements.empty())
        return;
    const VertexData& vertices = m_MeshData->vertexData;
    MeshEmissionSource source{table};
    source.positions = Channel(vertices, kVertexChannelPosition, kVertexFormatFloat32, 3);
    source.normals = Channel(vertices, kVertexChannelNormal, kVertexFormatFloat32, 3);
    if (m_UseMeshColors)
    {
        // Byte colours are tried first and float colours second. If both fail, the pointer stays
        // null and the sub-mesh colours apply.
        source.colors = Channel(vertices, kVertexChannelColor, kVertexFormatColor, 4);
        if (source.colors.pointer == nullptr)
        {
            source.colors = Channel(vertices, kVertexChannelColor, kVertexFormatFloat32, 4);
            source.floatColors = source.colors.pointer != nullptr;
        }
    }
    const ShapeTextureSampler sampler = MakeTextureSampler();
    // Coordinates are read only when there are pixels to sample, and the channel setting is
    // limited to the eight that exist.
    source.uvs =
        sampler.pixels != nullptr
            ? Channel(vertices, kVertexChannelTexCoord0 + std::clamp(m_TextureUVChannel, 0, 7), kVertexFormatFloat32, 2)
            : StrideIterator{nullptr, 0};
    // The table was built from this data; a mesh changed since has other vertices.
    source.vertexCount = source.positions.pointer != nullptr ? vertices.GetVertexCount() : 0;
    const SkinMeshInfo* skin = m_SkinInfo;
    source.skin = skin;
    // The counts alone are not enough; the arrays behind them must be present before a corner is
    // deformed.
    source.blendShapes =
        skin != nullptr && skin->blendShapeCount > 0 && skin->blendShapes != nullptr && skin->blendWeights != nullptr;
    source.bones = skin != nullptr && skin->boneCount > 0 && skin->bonesPerVertex != 0 && skin->skinStream != nullptr;
    // The bone weights are outside input too: a vertex past them stays unskinned.
    source.skinCount = source.bones ? static_cast<uint32_t>(m_MeshData->skin.size()) : 0;
    source.deformed = source.blendShapes || source.bones;

    // count is the index at which to stop, not a length. From 4 to 10 the groups start at 4 and 8,
    // and the last one writes slots 8 to 11, so the store needs room up to the next multiple of
    // four.
    for (size_t group = start; group < count; group += 4)
    {
        // Created anew for each group, because leftover corner weights would add to the new ones.
        MeshLanes lanes;
        ChooseMeshElements(m_Random, placementMode, source, lanes);
        // Left without values; DeformMeshCorners fills them when there is a deformation, and
        // BlendMeshLanes reads them in that case alone.
        float cornerP[3][12], cornerN[3][12];
        DeformMeshCorners(source, lanes, cornerP, cornerN);
        MeshLanePoints points;
        BlendMeshLanes(source, lanes, cornerP, cornerN, placementMode, m_MeshNormalOffset, points);
        ColorRGBA32(&factor)[4] = points.factor;
        if (sampler.pixels != nullptr)
        {
            ColorRGBA32 texels[4];
            sampler.Sample(points.texU, points.texV, texels);
            // The texture colour multiplies the mesh colour, so either of them can darken a
            // particle or make it transparent.
            for (int l = 0; l < 4; ++l)
                factor[l] = MultiplyColors(factor[l], texels[l]);
        }
        // Takes the lanes from mesh space into the store using the shape and emitter matrices.
        FinishEmission(store, group, points.p, points.d, randomDirectionAmount, emitter, shape, rotationAxes);
        for (int l = 0; l < 4; ++l)
        {
            const size_t i = group + static_cast<size_t>(l);
            // Multiplies the colour already in the store, so the start colour has to be there
            // before this call.
            store.color[i] = MultiplyColors(store.color[i], factor[l]);
            // A particle with no opacity left, for instance through a transparent vertex colour,
            // gets an age just past 100 percent and so counts as expired from the start.
            if (store.color[i].a == 0)
                store.agePercent[i] = kExpiredAgePercent;
        }
    }
}

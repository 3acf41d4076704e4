// Feeds meshes of arbitrary indices, topologies, sub-mesh counts and skins (the layout of
// Modules/ParticleSystem/ShapeMeshFuzzInput.h) to the shape module's mesh element table, then
// places points on the chosen elements and skins them. Checks: every element names vertices the
// mesh has, sizes are ordered largest first and not negative, lookup entries stay within the
// table, every weighted choice names an element and corner weights sum to 1.
// The same mesh, its positions clamped to finite values and its skin weights to 0-1, then becomes
// a particle system's emission source (the mesh, a mesh renderer or a skinned renderer lending it)
// placing on vertices, edges or the surface, and the emitted particles draw it as mesh particles
// into the vertex and index counts reserved for them. Checks: every particle and every vertex
// position is finite, the geometry fills the reservation and writes nothing past it, and every
// index names a written vertex.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/ParticleRendererFuzzClasses.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Modules/ParticleSystem/Renderer/ParticleMeshGeometry.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ShapeMeshFuzzInput.h"
#include "Modules/ParticleSystem/ShapeModuleMeshElements.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace
{
// Reads the input's fields, zeros past its end.
class Reader
{
  public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    // The offset stops at the size, so a short input never fails: with one byte left, a four-byte
    // read yields that byte and three zeros, and later fields are all zero. A read of zero bytes
    // leaves both the output and the offset alone.
    void Read(void* out, size_t n)
    {
        uint8_t* bytes = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < n; ++i)
            bytes[i] = m_Offset < m_Size ? m_Data[m_Offset++] : 0;
    }
    uint8_t Byte()
    {
        uint8_t b;
        Read(&b, 1);
        return b;
    }

  private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

const MemLabelId kLabel(kMemParticles);

// What the player's renderer calls lend for the current input.
struct LentRenderer
{
    Object* object = nullptr;
    bool skinned = false;
    // Borrowed, not owned: EmitFromMesh creates the mesh, clears this record and only then
    // destroys the mesh.
    Mesh* mesh = nullptr;
    int32_t boneCount = 0;
    int32_t bonesPerVertex = 1;
    std::vector<ColorRGBA32> materialColors;
};
// The lambdas in RendererCalls capture nothing, so this global is how they learn about the current
// input. EmitFromMesh fills it before the system plays and resets it afterwards.
LentRenderer g_Lent;

ParticleSystemPlayerCalls RendererCalls()
{
    ParticleSystemPlayerCalls calls;
    // Lends the mesh only when both the object's address and the skinned flag match the record.
    // After a reset the object and mesh are null, so every request is refused and the bounds stay
    // unwritten.
    calls.shapeRendererMesh = [](Object& object, bool skinned, AABB& bounds) -> Mesh*
    {
        if (&object != g_Lent.object || skinned != g_Lent.skinned || g_Lent.mesh == nullptr)
            return nullptr;
        bounds = g_Lent.mesh->GetBounds();
        return g_Lent.mesh;
    };
    // A negative index is rejected before the cast to size_t, which would turn it into a huge
    // number. EmitFromMesh lends two colors, so indices 0 and 1 succeed and 2 returns false
    // without touching the color.
    calls.shapeRendererMaterialColor = [](Object&, int32_t index, ColorRGBA32& color)
    {
        if (index < 0 || static_cast<size_t>(index) >= g_Lent.materialColors.size())
            return false;
        color = g_Lent.materialColors[static_cast<size_t>(index)];
        return true;
    };
    // Builds a new skin description on each call and keeps no pointer to it. Its skin stream
    // points at the mesh's weights instead of holding a copy, so the mesh has to outlive its use.
    // Null weights are passed on as a null skin.
    calls.shapeRendererSkin = [](Object&, const Matrix4x4f&) -> SkinMeshInfo*
    {
        const void* weights = g_Lent.mesh->GetBoneWeights(g_Lent.bonesPerVertex);
        if (weights == nullptr)
            return nullptr;
        SkinMeshInfo* info = CreateSkinMeshInfo(g_Lent.boneCount, 0);
        info->boneCount = g_Lent.boneCount;
        info->bonesPerVertex = g_Lent.bonesPerVertex;
        info->skinStream = weights;
        for (int32_t b = 0; b < g_Lent.boneCount; ++b)
        {
            // Each bone only translates, by its own number: bone 3 moves a vertex by (3, 1, -3).
            // Finite bones keep a non-finite particle position from being blamed on the matrices.
            // The fuzzer entry point places its own bone array the same way.
            info->boneMatrices[b].SetIdentity();
            info->boneMatrices[b].SetPosition(Vector3f(float(b), 1.0f, -float(b)));
        }
        return info;
    };
    return calls;
}

bool IsFinite(const Vector3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The finite test has to come first, because std::clamp hands a NaN back unchanged. With a limit
// of 1e4, 5e6 becomes 1e4, while infinity and NaN become 0.
float Clamped(float value, float limit) { return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0f; }

// The vertices' influences as four-bone records, weights clamped to 0-1.
std::vector<BoneWeights4> SkinWeights(const ShapeMeshFuzzInput& layout, const std::vector<uint8_t>& influences,
                                      uint32_t vertexCount)
{
    std::vector<BoneWeights4> out(vertexCount);
    const int32_t perVertex = layout.BonesPerVertex();
    const size_t size = layout.InfluenceSize();
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        // Records are packed one after another without padding between them, so the caller must
        // supply vertexCount times InfluenceSize bytes.
        const uint8_t* bytes = influences.data() + static_cast<size_t>(v) * size;
        BoneWeights4& w = out[v];
        w = BoneWeights4{};
        if (perVertex == 1)
        {
            // A one-bone record stores just a bone index, so its weight is implied to be 1. The
            // other three slots keep the zeros set above.
            w.weight[0] = 1.0f;
            std::memcpy(&w.boneIndex[0], bytes, sizeof(int32_t));
        }
        else if (perVertex == 2)
        {
            BoneWeights2 two;
            std::memcpy(&two, bytes, sizeof(two));
            // Copied slot by slot because two-element and four-element weight arrays put the bone
            // indices at different offsets; a raw copy of the small record into the large one
            // would mix them up.
            for (int k = 0; k < 2; ++k)
            {
                w.weight[k] = two.weight[k];
                w.boneIndex[k] = two.boneIndex[k];
            }
        }
        else
            std::memcpy(&w, bytes, sizeof(w));
        // Weights are limited one by one and not normalized, so two weights of 1 still sum to 2.
        // Bone indices stay exactly as read and may name no existing bone.
        for (float& weight : w.weight)
            weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
    }
    return out;
}

// The geometry a mesh renderer's job draws from its one cached mesh: the strip converted to
// triangles, else sub-mesh 0 clamped to the index bytes.
ParticleMeshSource MeshSource(const ParticleSystemRenderer& renderer)
{
    // The returned source points into the renderer's shared mesh data and converted indices, so it
    // is valid only while the renderer and its mesh live unchanged. The renderer must have a
    // cached mesh at slot 0, which the caller checks.
    const SharedMeshData& shared = renderer.GetCachedMesh(0)->GetSharedMeshData();
    ParticleMeshSource source;
    source.mesh = &shared;
    source.vertexCount = shared.vertexData.GetVertexCount();
    const dynamic_array<uint32_t>& converted = renderer.GetConvertedIndices(0);
    const SubMesh& sub = shared.subMeshes[0];
    source.baseVertex = sub.baseVertex;
    if (!converted.empty())
    {
        source.indices = converted.data();
        source.indexCount = uint32_t(converted.size());
        source.indexFormat = kParticleIndexFormat32;
        return source;
    }
    const size_t size = shared.indexFormat == 1 ? 4u : 2u;
    // Limiting the start to the buffer's size keeps the subtraction below from wrapping around.
    // With 16-bit indices, a 20-byte buffer and a first byte of 12, (20 - 12) / 2 leaves 4
    // indices, so a sub-mesh claiming 6 gets 4. A start of 30 becomes 20 and leaves none.
    const size_t first = std::min<size_t>(sub.firstByte, shared.indexBuffer.size());
    source.indices = shared.indexBuffer.data() + first;
    source.indexCount = uint32_t(std::min<size_t>(sub.indexCount, (shared.indexBuffer.size() - first) / size));
    source.indexFormat = shared.indexFormat == 1 ? kParticleIndexFormat32 : kParticleIndexFormat16;
    return source;
}

// The mesh particles of the renderer's mesh: the reservation for its vertex and index counts, then
// the geometry into it.
void DrawMeshParticles(const ParticleSystemRenderer& renderer, const ParticleStore& store, bool has32BitIndices)
{
    const bool wideSource = renderer.GetCachedMesh(0)->GetIndexFormat() == 1;
    if (wideSource && !has32BitIndices)
        return;
    const ParticleMeshSource source = MeshSource(renderer);
    const ParticleMeshBudget budget =
        PlanParticleMeshVertices(&source.vertexCount, &source.indexCount, 1, store, has32BitIndices);
    const ParticleRendererSettings settings = renderer.GetRendererSettings();

    ParticleMeshGeometryInputs inputs;
    inputs.meshes = &source;
    inputs.meshCount = 1;
    // A total of 65535 vertices still fits 16-bit output, since the highest index is then 65534;
    // one more vertex switches to 32-bit. A source with 32-bit indices keeps that width whatever
    // the total.
    inputs.indexFormat = wideSource || budget.vertexTotal > 0xFFFF ? kParticleIndexFormat32 : kParticleIndexFormat16;
    inputs.supports32BitIndices = has32BitIndices;
    // The capacities are exactly what the plan reserved, with no slack, so the equality checks
    // after the call catch both a plan that is too large and geometry that stops early.
    inputs.vertexCapacity = budget.vertexTotal;
    inputs.indexCapacity = budget.indexTotal;
    const size_t outIndexBytes = inputs.indexFormat == kParticleIndexFormat32 ? 4u : 2u;
    // The reservation and a guard after it that must stay untouched.
    constexpr size_t kGuard = 16;
    // Widened before multiplying, so that a large vertex total times the stride cannot wrap in 32
    // bits and yield a buffer that is too small.
    const size_t vertexBytes = static_cast<size_t>(budget.vertexTotal) * settings.vertexStride;
    const size_t indexBytesTotal = static_cast<size_t>(budget.indexTotal) * outIndexBytes;
    std::vector<uint8_t> vertices(vertexBytes + kGuard, 0xAB);
    std::vector<uint8_t> indices(indexBytesTotal + kGuard, 0xAB);
    ParticleFrameParameters frame;
    const ParticleMeshGeometryResult result =
        GenerateMeshParticleGeometry(inputs, frame, store, settings, vertices.data(), indices.data());
    FUZZ_CHECK(std::all_of(vertices.begin() + static_cast<std::ptrdiff_t>(vertexBytes), vertices.end(),
                           [](uint8_t b) { return b == 0xAB; }));
    FUZZ_CHECK(std::all_of(indices.begin() + static_cast<std::ptrdiff_t>(indexBytesTotal), indices.end(),
                           [](uint8_t b) { return b == 0xAB; }));
    FUZZ_CHECK(result.particlesWritten == budget.particlesDrawn);
    FUZZ_CHECK(result.verticesWritten == budget.vertexTotal && result.indicesWritten == budget.indexTotal);
    for (uint32_t v = 0; v < result.verticesWritten; ++v)
    {
        // The position is taken from offset 0 of each vertex, as three floats, and the stride
        // steps over whatever other streams follow it.
        Vector3f p;
        std::memcpy(&p, vertices.data() + static_cast<size_t>(v) * settings.vertexStride, sizeof(p));
        FUZZ_CHECK(IsFinite(p));
    }
    for (uint32_t i = 0; i < result.indicesWritten; ++i)
    {
        uint32_t index = 0;
        if (outIndexBytes == 4)
            std::memcpy(&index, indices.data() + static_cast<size_t>(i) * 4, 4);
        else
        {
            uint16_t narrow;
            std::memcpy(&narrow, indices.data() + static_cast<size_t>(i) * 2, 2);
            index = narrow;
        }
        // Output indices are compared with the total over all particles, so they must already
        // include each particle's vertex offset and the sub-mesh's base vertex.
        FUZZ_CHECK(index < result.verticesWritten);
    }
}

// The system's particles drawn by a mesh renderer of that mesh.
void DrawMeshParticles(Mesh& mesh, const ParticleStore& store, bool has32BitIndices)
{
    const RuntimeType* type = ParticleSystemRenderer::GetClassType();
    auto& renderer =
        *static_cast<ParticleSystemRenderer*>(Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault));
    renderer.Reset();
    renderer.SetRenderMode(kParticleRenderModeMesh);
    renderer.SetRenderAlignment(kParticleRenderAlignmentWorld);
    renderer.SetMeshReference(0, mesh.GetInstanceID());
    // Mode, alignment and mesh are set before the layout is updated, and the cached meshes and the
    // vertex stride are read only after it. Keep that order when adding setters.
    renderer.UpdateVertexStreamLayout();
    if (renderer.GetCachedMeshCount() != 0)
        DrawMeshParticles(renderer, store, has32BitIndices);
    DestroySingleObject(&renderer);
}

// Emits from the mesh as the emission byte says; the material index is the input's selected one.
void EmitFromMesh(const ShapeMeshFuzzInput& layout, const std::vector<uint8_t>& positionBytes,
                  const std::vector<std::vector<uint8_t>>& indices, const std::vector<ShapeMeshSubMesh>& subMeshes,
                  const std::vector<uint8_t>& influences, uint8_t emission)
{
    const uint32_t vertexCount = static_cast<uint32_t>(positionBytes.size() / 12);
    std::vector<Vector3f> positions(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        float xyz[3];
        std::memcpy(xyz, positionBytes.data() + static_cast<size_t>(v) * 12, sizeof(xyz));
        // With finite input of limited size, a non-finite particle or vertex found later must come
        // from the placement, skinning or drawing code and not from the mesh itself.
        positions[v] = Vector3f(Clamped(xyz[0], 1e4f), Clamped(xyz[1], 1e4f), Clamped(xyz[2], 1e4f));
    }
    Mesh& mesh =
        *static_cast<Mesh*>(Object::Produce(nullptr, Mesh::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    mesh.SetVertices(positions.data(), vertexCount);
    mesh.SetSubMeshCount(static_cast<uint32_t>(subMeshes.size()), false);
    const uint32_t options = layout.Uses32BitIndices() ? kSetIndices32Bit : 0u;
    // A sub-mesh without index data is skipped but keeps its slot, so the numbers of those after
    // it still match the input's.
    for (size_t s = 0; s < subMeshes.size(); ++s)
        if (subMeshes[s].indices != nullptr)
            mesh.SetIndices(indices[s].data(), subMeshes[s].indexCount, static_cast<uint32_t>(s), subMeshes[s].topology,
                            options, 0);
    if (layout.boneCount != 0)
    {
        const std::vector<BoneWeights4> weights = SkinWeights(layout, influences, vertexCount);
        mesh.SetBoneWeights(weights.data(), vertexCount);
    }

    {
        // The inner block makes the system and its game object go away before the mesh is
        // destroyed below, since both the shape module and the lent record refer to that mesh.
        ParticleSystemObject made;
        // The emission byte packs all choices. For example 54 (32 + 16 + 4 + 2) gives kind 2, a
        // skinned renderer with shape type 14; placement (54 >> 2) & 3 = 1; the material index in
        // use; and 32-bit indices allowed when drawing.
        const int32_t kind = emission & 3;
        g_Lent = LentRenderer{};
        g_Lent.object = &made.gameObject;
        g_Lent.skinned = kind == 2;
        g_Lent.mesh = &mesh;
        g_Lent.boneCount = layout.boneCount;
        g_Lent.bonesPerVertex = layout.BonesPerVertex();
        g_Lent.materialColors = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 255)};
        ShapeModule& shape = made.system.GetModules().shapeModule;
        shape.type = kind == 0 ? 6 : (kind == 1 ? 13 : 14);
        // Two bits hold 0 to 3 but there are three placements, so 3 wraps to 0.
        shape.placementMode = ((emission >> 2) & 3) % 3;
        shape.m_UseMeshMaterialIndex = (emission & 16) != 0;
        shape.m_MeshMaterialIndex = layout.selected;
        shape.m_Mesh = kind == 0 ? mesh.GetInstanceID() : kInstanceIDNone;
        (kind == 2 ? shape.m_SkinnedMeshRenderer : shape.m_MeshRenderer) = made.gameObject.GetInstanceID();
        // No start speed is added, so the checked positions come mainly from placement. At 400 per
        // second, two steps of 0.02 s emit about 16 particles.
        made.system.GetModules().initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        made.system.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 400.0f);
        made.system.OnCreatedOrLoaded(0);
        made.system.Play(true);
        StepPlaying(made.system, 2, 0.02f);
        const ParticleStore& store = made.system.GetParticles();
        for (size_t i = 0; i < store.GetParticleCount(); ++i)
            FUZZ_CHECK(IsFinite(Vector3f(store.position[0][i], store.position[1][i], store.position[2][i])));
        DrawMeshParticles(mesh, store, (emission & 32) != 0);
        g_Lent = LentRenderer{};
    }
    DestroySingleObject(&mesh);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback([](int32_t, const char*, va_list) { return false; });
    RuntimeInitialize();
    InitializeObjectModel(&RegisterParticleRendererFuzzClasses);
    ParticleSystemUpdateManager::SetPlayerCalls(RendererCalls());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader reader(data, size);
    const uint8_t flags = reader.Byte();
    // Counts come from single bytes, which bounds every allocation: at most 255 vertices, and 255
    // indices per sub-mesh. Indices are wider than that, so out-of-range ones are easy to reach.
    const uint32_t vertexCount = reader.Byte();
    const uint32_t subMeshCount = std::min<uint32_t>(reader.Byte(), ShapeMeshFuzzInput::kMaxSubMeshes);
    const uint8_t selected = reader.Byte();
    const uint32_t boneCount = reader.Byte();
    const uint32_t indexSize = (flags & 1) != 0 ? 4 : 2;

    std::vector<int32_t> topologies(subMeshCount);
    std::vector<uint32_t> counts(subMeshCount);
    // All topology and count pairs come before any index data in the input, so this loop cannot be
    // merged with the one that reads the indices.
    for (uint32_t s = 0; s < subMeshCount; ++s)
    {
        topologies[s] = reader.Byte();
        counts[s] = reader.Byte();
    }
    // Each sub-mesh's indices in a block of exactly its size, so a read past it is seen.
    std::vector<std::vector<uint8_t>> indices(subMeshCount);
    std::vector<ShapeMeshSubMesh> subMeshes(subMeshCount);
    for (uint32_t s = 0; s < subMeshCount; ++s)
    {
        indices[s].resize(static_cast<size_t>(counts[s]) * indexSize);
        // Indices are read even when the topology means no index data, so that the fields after
        // them keep their place in the input.
        reader.Read(indices[s].data(), indices[s].size());
        // Topology 7 stands for a sub-mesh without index data.
        subMeshes[s] = {topologies[s] == 7 ? nullptr : indices[s].data(), counts[s], topologies[s]};
    }
    std::vector<uint8_t> positions(static_cast<size_t>(vertexCount) * 12);
    reader.Read(positions.data(), positions.size());

    ShapeModuleMeshElements table(kLabel);
    const ShapeMeshSource source{
        positions.empty() ? nullptr : positions.data(), 12, vertexCount, indexSize, subMeshes.data(), subMeshCount};
    // Bit 2 of the flags restricts the table to the selected sub-mesh, and -1 stands for no
    // restriction. The selected number is a raw byte and may lie past the last sub-mesh.
    const bool built = table.Build(source, (flags & 4) != 0 ? selected : -1, (flags & 2) != 0);
    if (!built)
        FUZZ_CHECK(table.elements.empty() && table.subMeshColors.empty() && table.totalSize == 0.0f);
    for (size_t i = 0; i < table.elements.size(); ++i)
    {
        const MeshElement& e = table.elements[i];
        for (uint32_t corner : e.corners)
            FUZZ_CHECK(corner < vertexCount);
        // Written as a positive comparison so that a NaN size fails as well, since any comparison
        // with NaN is false.
        FUZZ_CHECK(e.size >= 0.0f && (i == 0 || table.elements[i - 1].size >= e.size));
        FUZZ_CHECK(e.subMeshSlot >= 0 && static_cast<size_t>(e.subMeshSlot) < table.subMeshColors.size());
    }
    FUZZ_CHECK(table.lookup.size() <= ShapeModuleMeshElements::kMaxLookup);
    // An entry may equal the element count, one past the last element: with 5 elements, 5 passes
    // and 6 fails.
    for (const MeshElementLookup& entry : table.lookup)
        FUZZ_CHECK(entry.first >= 0 && static_cast<size_t>(entry.first) <= table.elements.size());

    ShapeMeshFuzzInput layout;
    layout.flags = flags;
    layout.selected = selected;
    layout.boneCount = static_cast<uint8_t>(boneCount);
    std::vector<uint8_t> influences(static_cast<size_t>(vertexCount) * layout.InfluenceSize());
    reader.Read(influences.data(), influences.size());
    std::vector<Matrix4x4f> bones(boneCount);
    for (uint32_t b = 0; b < boneCount; ++b)
        bones[b].SetTranslate(Vector3f(float(b), 1.0f, -float(b)));
    // The last field of the input. When the input ends earlier it reads as 0, which emits from the
    // mesh itself with placement 0.
    const uint8_t emission = reader.Byte();

    // The loop includes both ends of the range, as r = 1 must still choose an existing element. At
    // k = 8, r is 0.5, the edge parameter 1.5 and the triangle parameters 0.5 and 0.75.
    for (int k = 0; k <= 16 && !table.elements.empty(); ++k)
    {
        const float r = static_cast<float>(k) / 16.0f;
        const size_t chosen = table.ChooseWeighted(r);
        FUZZ_CHECK(chosen < table.elements.size());
        float edge[3], triangle[3];
        MeshEdgeWeights(3.0f * r, edge);
        MeshTriangleWeights(r, 1.0f - r * r, triangle);
        FUZZ_CHECK(std::fabs(edge[0] + edge[1] + edge[2] - 1.0f) < 1e-5f);
        FUZZ_CHECK(std::fabs(triangle[0] + triangle[1] + triangle[2] - 1.0f) < 1e-5f);
        const MeshElement& e = table.elements[chosen];
        // These are the raw input positions, not the clamped ones, so the point may be NaN or
        // infinite. That is why the skinned result is computed but not checked. The corners were
        // already shown to be below the vertex count, which keeps the copies inside the position
        // buffer.
        Vector3f p(0.0f, 0.0f, 0.0f);
        for (int c = 0; c < 3; ++c)
        {
            float corner[3];
            std::memcpy(corner, positions.data() + static_cast<size_t>(e.corners[c]) * 12, sizeof(corner));
            p += Vector3f(corner[0], corner[1], corner[2]) * triangle[c];
        }
        const Matrix4x4f skin =
            BlendSkinMatrix(bones.data(), boneCount, layout.BonesPerVertex(), influences.data(), e.corners[0]);
        const Vector3f skinned = skin.MultiplyPoint3(p);
        (void)skinned;
    }

    // Runs even when the element table could not be built, so meshes it refuses also reach the
    // particle system.
    EmitFromMesh(layout, positions, indices, subMeshes, influences, emission);
    return 0;
}

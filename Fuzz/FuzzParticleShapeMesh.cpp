// Feeds meshes of arbitrary indices, topologies, sub-mesh counts and skins (the layout of
// Modules/ParticleSystem/ShapeMeshFuzzInput.h) to the shape module's mesh element table, then
// places points on the chosen elements and skins them. Checks: every element names vertices the
// mesh has, sizes are ordered largest first and not negative, lookup entries stay within the
// table, every weighted choice names an element and corner weights sum to 1.
#include "Fuzz/FuzzCheck.h"
#include "Modules/ParticleSystem/ShapeMeshFuzzInput.h"
#include "Modules/ParticleSystem/ShapeModuleMeshElements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Reads the input's fields, zeros past its end.
class Reader
{
  public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader reader(data, size);
    const uint8_t flags = reader.Byte();
    const uint32_t vertexCount = reader.Byte();
    const uint32_t subMeshCount = std::min<uint32_t>(reader.Byte(), ShapeMeshFuzzInput::kMaxSubMeshes);
    const uint8_t selected = reader.Byte();
    const uint32_t boneCount = reader.Byte();
    const uint32_t indexSize = (flags & 1) != 0 ? 4 : 2;

    std::vector<int32_t> topologies(subMeshCount);
    std::vector<uint32_t> counts(subMeshCount);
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
        reader.Read(indices[s].data(), indices[s].size());
        // Topology 7 stands for a sub-mesh without index data.
        subMeshes[s] = {topologies[s] == 7 ? nullptr : indices[s].data(), counts[s], topologies[s]};
    }
    std::vector<uint8_t> positions(static_cast<size_t>(vertexCount) * 12);
    reader.Read(positions.data(), positions.size());

    ShapeModuleMeshElements table(kLabel);
    const ShapeMeshSource source{
        positions.empty() ? nullptr : positions.data(), 12, vertexCount, indexSize, subMeshes.data(), subMeshCount};
    const bool built = table.Build(source, (flags & 4) != 0 ? selected : -1, (flags & 2) != 0);
    if (!built)
        FUZZ_CHECK(table.elements.empty() && table.subMeshColors.empty() && table.totalSize == 0.0f);
    for (size_t i = 0; i < table.elements.size(); ++i)
    {
        const MeshElement& e = table.elements[i];
        for (uint32_t corner : e.corners)
            FUZZ_CHECK(corner < vertexCount);
        FUZZ_CHECK(e.size >= 0.0f && (i == 0 || table.elements[i - 1].size >= e.size));
        FUZZ_CHECK(e.subMeshSlot >= 0 && static_cast<size_t>(e.subMeshSlot) < table.subMeshColors.size());
    }
    FUZZ_CHECK(table.lookup.size() <= ShapeModuleMeshElements::kMaxLookup);
    for (const MeshElementLookup& entry : table.lookup)
        FUZZ_CHECK(entry.first >= 0 && static_cast<size_t>(entry.first) <= table.elements.size());

    ShapeMeshFuzzInput layout;
    layout.flags = flags;
    std::vector<uint8_t> influences(static_cast<size_t>(vertexCount) * layout.InfluenceSize());
    reader.Read(influences.data(), influences.size());
    std::vector<Matrix4x4f> bones(boneCount);
    for (uint32_t b = 0; b < boneCount; ++b)
        bones[b].SetTranslate(Vector3f(float(b), 1.0f, -float(b)));

    if (table.elements.empty())
        return 0;
    for (int k = 0; k <= 16; ++k)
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
    return 0;
}

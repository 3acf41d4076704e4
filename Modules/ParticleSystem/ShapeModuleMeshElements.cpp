/*
 * Flattens a mesh's triangles and lines into one list of elements sorted by size, so that a single
 * draw can pick an element in proportion to its area or length. Build checks the sub-meshes, lists
 * their indices, measures the elements, sorts them and then samples the running sum of sizes into
 * a short lookup. ChooseWeighted relies on that sorted order and on totalSize, so elements, lookup
 * and totalSize have to come from the same Build. The weight functions and BlendSkinMatrix keep no
 * state and work on what the caller passes in.
 */
#include "Modules/ParticleSystem/ShapeModuleMeshElements.h"

#include "Runtime/Geometry/Triangle.h"
#include "Runtime/Graphics/Formats/BoneWeights.h"
#include "Runtime/Graphics/Mesh/VertexData/StripConversion.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
uint32_t ReadIndex(const ShapeMeshSubMesh& subMesh, uint32_t indexSize, size_t k)
{
    // memcpy lets the index bytes start at an address that is not aligned for the integer type.
    if (indexSize == 4)
    {
        uint32_t value;
        std::memcpy(&value, subMesh.indices + 4 * k, 4);
        return value;
    }
    uint16_t value;
    std::memcpy(&value, subMesh.indices + 2 * k, 2);
    return value;
}

// The caller has to check v against vertexCount first. Widening v to size_t keeps the byte offset
// from wrapping at 32 bits on 64-bit platforms.
Vector3f ReadPosition(const ShapeMeshSource& mesh, uint32_t v)
{
    float p[3];
    std::memcpy(p, mesh.positions + static_cast<size_t>(v) * mesh.positionStride, sizeof(p));
    return Vector3f(p[0], p[1], p[2]);
}

bool Readable(int32_t topology) { return topology == 0 || topology == 1 || topology == 3 || topology == 4; }

// The indices of a sub-mesh as 32-bit values (strips as triangle lists, line strips as pairs).
void ListIndices(const ShapeMeshSubMesh& subMesh, uint32_t indexSize, dynamic_array<uint32_t>& out)
{
    out.resize_uninitialized(0);
    const size_t n = subMesh.indexCount;
    dynamic_array<uint32_t> raw(kMemTempAlloc);
    raw.resize_uninitialized(n);
    for (size_t k = 0; k < n; ++k)
        raw[k] = ReadIndex(subMesh, indexSize, k);
    switch (subMesh.topology)
    {
    // An incomplete last triangle is dropped: 7 indices give 7 / 3 * 3 = 6.
    case 0: out.assign(raw.begin(), raw.begin() + n / 3 * 3); break;
    case 1: AppendStripAsTriangleList(raw.data(), n, out); break;
    case 3:
        for (size_t k = 0; k + 1 < n; k += 2)
        {
            out.push_back(raw[k]);
            out.push_back(raw[k + 1]);
        }
        break;
    case 4:
        // Writing k + 1 < n instead of k < n - 1 matters for an empty list, where the unsigned n -
        // 1 would wrap.
        for (size_t k = 0; k + 1 < n; ++k)
            if (raw[k] != raw[k + 1])
            {
                // k counts positions in the strip, so skipped repeats still affect the parity: (5,
                // 5, 6, 6, 7) gives (6, 5) from k = 1 and (7, 6) from k = 3.
                const bool odd = (k & 1) != 0;
                out.push_back(odd ? raw[k + 1] : raw[k]);
                out.push_back(odd ? raw[k] : raw[k + 1]);
            }
        break;
    default: break;
    }
}

} // namespace

void ShapeModuleMeshElements::Clear()
{
    elements.resize_uninitialized(0);
    lookup.resize_uninitialized(0);
    subMeshColors.resize_uninitialized(0);
    totalSize = 0.0f;
    cornersPerElement = 0;
}

bool ShapeModuleMeshElements::Build(const ShapeMeshSource& mesh, int32_t only, bool withLookup)
{
    Clear();
    const uint32_t first = only >= 0 ? static_cast<uint32_t>(only) : 0;
    // An index at or past subMeshCount makes end no larger than first, so nothing is processed and
    // Build returns true with empty tables.
    const uint32_t end = only >= 0 ? std::min(first + 1, mesh.subMeshCount) : mesh.subMeshCount;
    // This check runs over the whole range before anything is added, so a failure leaves the
    // tables as Clear left them.
    for (uint32_t s = first; s < end; ++s)
        if (mesh.subMeshes[s].indices == nullptr || !Readable(mesh.subMeshes[s].topology))
            return false;

    dynamic_array<uint32_t> indices(kMemTempAlloc);
    int32_t slot = 0;
    for (uint32_t s = first; s < end; ++s, ++slot)
    {
        const ShapeMeshSubMesh& subMesh = mesh.subMeshes[s];
        ListIndices(subMesh, mesh.indexSize, indices);
        const bool lines = subMesh.topology >= 3;
        const size_t corners = lines ? 2 : 3;
        for (size_t k = 0; k + corners <= indices.size(); k += corners)
        {
            MeshElement e;
            e.corners[0] = indices[k];
            e.corners[1] = indices[k + 1];
            e.corners[2] = lines ? indices[k + 1] : indices[k + 2];
            e.subMeshSlot = slot;
            // This must come before ReadPosition, which trusts its index.
            if (e.corners[0] >= mesh.vertexCount || e.corners[1] >= mesh.vertexCount ||
                e.corners[2] >= mesh.vertexCount)
                continue;
            const Vector3f p0 = ReadPosition(mesh, e.corners[0]), p1 = ReadPosition(mesh, e.corners[1]);
            e.size = lines ? Magnitude(p1 - p0) : TriangleArea(p0, p1, ReadPosition(mesh, e.corners[2]));
            // The negated comparison also catches NaN, which would otherwise spoil totalSize and
            // break the ordering std::sort needs. The element stays in the table with size 0.
            if (!(e.size >= 0.0f) || !std::isfinite(e.size))
                e.size = 0.0f;
            elements.push_back(e);
            totalSize += e.size;
        }
        // The last processed sub-mesh decides this value when triangles and lines are mixed.
        cornersPerElement = static_cast<int32_t>(corners);
    }
    subMeshColors.resize_uninitialized(static_cast<size_t>(slot));
    std::fill(subMeshColors.begin(), subMeshColors.end(), ColorRGBA32(255, 255, 255, 255));
    std::sort(elements.begin(), elements.end(),
              [](const MeshElement& a, const MeshElement& b) { return a.size > b.size; });

    if (!withLookup)
        return true;
    const size_t m = std::min(elements.size(), kMaxLookup);
    lookup.resize_uninitialized(m);
    const float step = m != 0 ? totalSize / static_cast<float>(m) : 0.0f;
    size_t cursor = 0;
    float running = 0.0f;
    // Entry k is where a walk for the draw k / m can start. Sizes 5, 2, 1 give step 2.67 and
    // entries {0, 0}, {0, 0}, {5, 1}. The cursor only moves forward because the thresholds grow,
    // and it can end at elements.size() when the sizes are all zero.
    for (size_t k = 0; k < m; ++k)
    {
        const float threshold = step * static_cast<float>(k);
        while (cursor < elements.size() && running + elements[cursor].size <= threshold)
            running += elements[cursor++].size;
        lookup[k] = {running, static_cast<int32_t>(cursor)};
    }
    return true;
}

// Starts at the nearest lookup entry, or at element 0 without a lookup, and walks to the element
// whose span holds r * totalSize. An empty table also yields 0, so callers must check that there
// are elements before indexing.
size_t ShapeModuleMeshElements::ChooseWeighted(float r) const
{
    const size_t n = elements.size();
    const float target = r * totalSize;
    const size_t m = lookup.size();
    float cum = 0.0f;
    size_t i = 0;
    if (m != 0)
    {
        // Rounding can pick an entry beyond the target, hence the backward walk: with sizes 5, 2,
        // 1 and r = 0.6, entry 2 starts at sum 5, above the target 4.8, and stepping back gives
        // element 0. The clamp covers r = 1, where the product equals m.
        const size_t k = std::min(static_cast<size_t>(std::nearbyint(r * static_cast<float>(m))), m - 1);
        cum = lookup[k].cumulativeSize;
        i = static_cast<size_t>(lookup[k].first);
    }
    if (cum <= target)
    {
        for (size_t j = i; j < n; ++j)
        {
            cum += elements[j].size;
            if (target <= cum)
                return j;
        }
    }
    else
    {
        for (size_t j = std::min(i, n); j-- > 0;)
        {
            cum -= elements[j].size;
            if (target > cum)
                return j;
        }
    }
    return 0;
}

void MeshEdgeWeights(float t, float weights[3])
{
    weights[0] = Clamp01(t - 2.0f) + Clamp01(1.0f - t);
    weights[1] = Clamp01(t) - Clamp01(t - 1.0f);
    weights[2] = Clamp01(t - 1.0f) - Clamp01(t - 2.0f);
}

void MeshTriangleWeights(float a, float b, float weights[3])
{
    // Mirroring the half of the unit square beyond the diagonal keeps the spread even and the
    // third weight non-negative: (0.75, 0.5) becomes (0.25, 0.5), leaving 0.25.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    weights[0] = a;
    weights[1] = b;
    weights[2] = 1.0f - a - b;
}

Matrix4x4f BlendSkinMatrix(const Matrix4x4f* matrices, uint32_t boneCount, int32_t bonesPerVertex,
                           const void* influences, uint32_t vertex)
{
    float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    int32_t bones[4] = {0, 0, 0, 0};
    int count = 1;
    if (bonesPerVertex == 1)
        std::memcpy(bones, static_cast<const uint8_t*>(influences) + sizeof(int32_t) * vertex, sizeof(int32_t));
    else if (bonesPerVertex == 2)
    {
        BoneWeights2 w;
        std::memcpy(&w, static_cast<const uint8_t*>(influences) + sizeof(BoneWeights2) * vertex, sizeof(w));
        count = 2;
        std::copy(w.weight, w.weight + 2, weights);
        std::copy(w.boneIndex, w.boneIndex + 2, bones);
    }
    else
    {
        BoneWeights4 w;
        std::memcpy(&w, static_cast<const uint8_t*>(influences) + sizeof(BoneWeights4) * vertex, sizeof(w));
        count = 4;
        std::copy(w.weight, w.weight + 4, weights);
        std::copy(w.boneIndex, w.boneIndex + 4, bones);
    }
    Matrix4x4f out;
    std::fill(out.m_Data, out.m_Data + 16, 0.0f);
    for (int k = 0; k < count; ++k)
    {
        // The remaining weights are not rescaled, so the matrix shrinks by the share of a skipped
        // bone, and it is all zeros when none is valid. The sign test comes first because the cast
        // would turn a negative index into a large one.
        if (bones[k] < 0 || static_cast<uint32_t>(bones[k]) >= boneCount)
            continue;
        const Matrix4x4f& bone = matrices[bones[k]];
        for (int e = 0; e < 16; ++e)
            out.m_Data[e] += weights[k] * bone.m_Data[e];
    }
    return out;
}

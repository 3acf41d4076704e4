#pragma once
// The shape mesh fuzz target's input, shared by the target (reading) and the tests (writing
// seeds). Little-endian: a flags byte (bit 0 32-bit indices, bit 1 lookup, bit 2 one selected
// sub-mesh, bits 3-4 bones per vertex 1, 2 or 4), the vertex count, the sub-mesh count (at most
// 8), the selected sub-mesh and the bone count (bytes); per sub-mesh its topology and index count
// (bytes); the indices; three floats per vertex; the vertices' skin influences; then the emission
// byte (bits 0-1 the source: the mesh, a mesh renderer or a skinned renderer; bits 2-3 the
// placement: vertices, edges or surface; bit 4 the material index on; bit 5 32-bit indices
// drawable). Bytes past the end read as 0.
#include "Runtime/Graphics/Formats/BoneWeights.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <cstring>
#include <vector>

struct ShapeMeshFuzzInput
{
    static constexpr uint32_t kMaxSubMeshes = 8;

    uint8_t flags = 0;
    uint8_t selected = 0;
    uint8_t boneCount = 0;
    std::vector<uint8_t> topologies;
    std::vector<std::vector<uint32_t>> indices;
    std::vector<Vector3f> positions;
    std::vector<BoneWeights4> influences;
    uint8_t emission = 0;

    bool Uses32BitIndices() const { return (flags & 1) != 0; }
    int32_t BonesPerVertex() const
    {
        const int k = (flags >> 3) & 3;
        return k == 0 ? 1 : (k == 1 ? 2 : 4);
    }
    size_t InfluenceSize() const
    {
        const int32_t n = BonesPerVertex();
        return n == 1 ? sizeof(int32_t) : (n == 2 ? sizeof(BoneWeights2) : sizeof(BoneWeights4));
    }

    std::vector<uint8_t> Write() const
    {
        std::vector<uint8_t> out{flags, static_cast<uint8_t>(positions.size()), static_cast<uint8_t>(topologies.size()),
                                 selected, boneCount};
        for (size_t s = 0; s < topologies.size(); ++s)
        {
            out.push_back(topologies[s]);
            out.push_back(static_cast<uint8_t>(indices[s].size()));
        }
        for (const std::vector<uint32_t>& list : indices)
            for (uint32_t index : list)
                Append(out, &index, Uses32BitIndices() ? 4 : 2);
        for (const Vector3f& p : positions)
            Append(out, &p, sizeof(p));
        // Vertices past the influences weigh on bone 0, so the emission byte lands after them all.
        for (size_t v = 0; v < positions.size(); ++v)
        {
            const BoneWeights4 w = v < influences.size() ? influences[v] : BoneWeights4{};
            const int32_t n = BonesPerVertex();
            if (n == 1)
                Append(out, &w.boneIndex[0], sizeof(int32_t));
            else if (n == 2)
            {
                const BoneWeights2 two{{w.weight[0], w.weight[1]}, {w.boneIndex[0], w.boneIndex[1]}};
                Append(out, &two, sizeof(two));
            }
            else
                Append(out, &w, sizeof(w));
        }
        out.push_back(emission);
        return out;
    }

  private:
    static void Append(std::vector<uint8_t>& out, const void* value, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(value);
        out.insert(out.end(), bytes, bytes + size);
    }
};

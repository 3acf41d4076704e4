#pragma once
// Blend shapes of a mesh: per-vertex deltas grouped in shapes (frames), frames grouped in named
// channels, and the full weight of each frame.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <type_traits>

struct BlendShapeVertex
{
    Vector3f vertex{0, 0, 0};
    Vector3f normal{0, 0, 0};
    Vector3f tangent{0, 0, 0};
    // The mesh vertex the deltas apply to.
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("vertex", vertex);
        transfer.Transfer("normal", normal);
        transfer.Transfer("tangent", tangent);
        transfer.Transfer("index", index);
    }
};
static_assert(sizeof(BlendShapeVertex) == 40);

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("firstVertex", firstVertex);
        transfer.Transfer("vertexCount", vertexCount);
        transfer.Transfer("hasNormals", hasNormals);
        transfer.Transfer("hasTangents", hasTangents);
        transfer.Align();
    }
};

struct MeshBlendShapeChannel
{
    // The name is one pointer to its block.
    using is_trivially_relocatable = std::true_type;
    ConstantString name;
    // The hash that animation bindings use.
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        EngineString text{MemLabelId(kMemTempAlloc)};
        if constexpr (!TransferFunction::IsReading())
            text = EngineString(name.c_str());
        transfer.Transfer("name", text);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            name.assign(text.c_str(), kMemGeometry);
        transfer.Transfer("nameHash", nameHash);
        transfer.Transfer("frameIndex", frameIndex);
        transfer.Transfer("frameCount", frameCount);
    }
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices{kMemGeometry};
    dynamic_array<MeshBlendShape> shapes{kMemGeometry};
    dynamic_array<MeshBlendShapeChannel> channels{kMemGeometry};
    dynamic_array<float> fullWeights{kMemGeometry};

    void Clear()
    {
        vertices.clear();
        shapes.clear();
        channels.clear();
        fullWeights.clear();
    }
    // Every vertex index is below the vertex count, every shape's vertices lie in `vertices`, every
    // channel's frames lie in `shapes`, and each frame has its full weight.
    bool IsConsistent(uint32_t vertexCount) const;

    static const char* GetTypeString() { return "BlendShapeData"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("vertices", vertices);
        transfer.Align();
        transfer.Transfer("shapes", shapes);
        transfer.Align();
        transfer.Transfer("channels", channels);
        transfer.Align();
        transfer.Transfer("fullWeights", fullWeights);
        transfer.Align();
    }
};

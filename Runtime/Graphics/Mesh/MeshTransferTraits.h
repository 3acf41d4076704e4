/*
 * Gives the serializer one templated field list per record, so a single routine with fixed names
 * and order serves the different transfer types, and an old submesh is brought to the current form
 * while it is read.
 */
#pragma once
// Stored forms of the records a mesh serializes: "AABB", "SubMesh" (version 2; version 1 stored
// "isTriStrip") and "BoneWeights4".
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Formats/BoneWeights.h"
#include "Runtime/Graphics/Mesh/VertexData/SubMesh.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <type_traits>

template <> struct SerializeTraits<AABB>
{
    static const char* GetTypeString() { return "AABB"; }
    template <typename TransferFunction> static void Transfer(AABB& value, TransferFunction& transfer)
    {
        transfer.Transfer("m_Center", value.m_Center);
        transfer.Transfer("m_Extent", value.m_Extent);
    }
};

template <> struct SerializeTraits<SubMesh>
{
    static const char* GetTypeString() { return "SubMesh"; }
    template <typename TransferFunction> static void Transfer(SubMesh& value, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer("firstByte", value.firstByte);
        transfer.Transfer("indexCount", value.indexCount);
        transfer.Transfer("topology", value.topology);
        transfer.Transfer("baseVertex", value.baseVertex);
        transfer.Transfer("firstVertex", value.firstVertex);
        transfer.Transfer("vertexCount", value.vertexCount);
        transfer.Transfer("localAABB", value.localAABB);
        // The old field is compiled in just for this reader, so other transfer types neither visit
        // isTriStrip nor need a StoredVersionAtMost method.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            if (transfer.StoredVersionAtMost(1))
            {
                // Starts at zero so that a transfer that leaves it alone yields topology 0.
                uint32_t isTriStrip = 0;
                transfer.Transfer("isTriStrip", isTriStrip);
                // Replaces whatever the topology call above left: a flag of 0 gives 0, and any
                // nonzero flag gives 1.
                value.topology = isTriStrip != 0 ? 1 : 0;
            }
        }
    }
};

template <> struct SerializeTraits<BoneWeights4>
{
    static const char* GetTypeString() { return "BoneWeights4"; }
    template <typename TransferFunction> static void Transfer(BoneWeights4& value, TransferFunction& transfer)
    {
        // Each element is a field of its own with the index in its name, four weights first and
        // then four bone indices; changing a name or the order changes the stored form.
        static constexpr const char* kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        static constexpr const char* kBones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(kWeights[i], value.weight[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(kBones[i], value.boneIndex[i]);
    }
};

#pragma once
// The stored shape of version-1 sprite render data (loose vertices of the given SpriteVertex
// version and 16-bit indices), for code that writes such data to read it back (tests, fuzzing).
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"

#include <cstdint>
#include <vector>

namespace SpriteTestRecords
{
// A version-1 record as older data stored it: loose vertices and 16-bit indices.
template <int kVertexVersion> struct StoredVertex
{
    Vector3f pos;
    Vector2f uv;
    static const char* GetTypeString() { return "SpriteVertex"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kVertexVersion);
        transfer.Transfer("pos", pos);
        transfer.Transfer("uv", uv);
    }
};

template <int kVertexVersion> struct Version1Record
{
    InstanceID texture = 0;
    InstanceID alphaTexture = 0;
    std::vector<StoredVertex<kVertexVersion>> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect{1, 2, 3, 4};
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.TransferObjectReference("texture", "PPtr<Texture2D>", texture);
        transfer.TransferObjectReference("alphaTexture", "PPtr<Texture2D>", alphaTexture);
        transfer.Transfer("vertices", vertices);
        transfer.Transfer("indices", indices);
        transfer.Transfer("textureRect", textureRect);
    }
};
} // namespace SpriteTestRecords

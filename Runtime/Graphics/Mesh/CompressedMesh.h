#pragma once
// The quantised stored form of a mesh: positions, texture coordinates, normals, tangents, colours,
// bone weights and indices in packed bit vectors, each value in as few bits as the compression
// level and its range allow. Decompress reads outside data: it checks that the vectors agree
// with each other before it touches the mesh, and a corrupt one leaves the mesh as it was.
#include "Runtime/Graphics/Mesh/VertexData/PackedBitVector.h"

#include <cstdint>

class Mesh;

// Bit sizes of one compression level (1 to 3).
struct MeshCompressionSettings
{
    int positionBits;
    int normalBits;
    int uvBits;
    int colorBits;
};
// Level 0 and levels above 3 have none: false.
bool GetMeshCompressionSettings(int level, MeshCompressionSettings& settings);

class CompressedMesh
{
  public:
    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedIntVector m_NormalSigns;
    PackedFloatVector m_Tangents;
    PackedIntVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_Weights;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    uint32_t m_UVInfo = 0;

    void Compress(const Mesh& mesh, const MeshCompressionSettings& settings);
    // False, with "Corrupt compressed mesh", when the vectors do not describe one mesh.
    bool Decompress(Mesh& mesh) const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_Vertices", m_Vertices);
        transfer.Transfer("m_UV", m_UV);
        transfer.Transfer("m_Normals", m_Normals);
        transfer.Transfer("m_Tangents", m_Tangents);
        transfer.Transfer("m_Weights", m_Weights);
        transfer.Transfer("m_NormalSigns", m_NormalSigns);
        transfer.Transfer("m_TangentSigns", m_TangentSigns);
        transfer.Transfer("m_FloatColors", m_FloatColors);
        transfer.Transfer("m_BoneIndices", m_BoneIndices);
        transfer.Transfer("m_Triangles", m_Triangles);
        transfer.Transfer("m_UVInfo", m_UVInfo);
    }

  private:
    bool IsConsistent() const;
};

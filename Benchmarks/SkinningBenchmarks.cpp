// CPU skinning of 100k position, normal and tangent vertices with 1, 2 and 4 bones per vertex,
// next to a plain scalar loop of the same weighted-matrix maths.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Formats/BoneWeights.h"
#include "Runtime/Graphics/Mesh/Skinning/SkinnedMeshDeformation.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kVertexCount = 100000;
constexpr int kBoneCount = 32;
// Three floats of position, three of normal and four of tangent: 40 bytes a vertex.
constexpr int kFloatsPerVertex = 10;

// The three influence arrays are alternatives for the same source vertices, each with one entry
// per vertex in the same order. The output has the size and layout of the source.
struct SkinningData
{
    std::vector<float> source;
    std::vector<float> output;
    std::vector<int32_t> oneBone;
    std::vector<BoneWeights2> twoBones;
    std::vector<BoneWeights4> fourBones;
    std::vector<Matrix4x4f> bones;
};

SkinningData MakeData()
{
    SkinningData data;
    uint32_t state = 12345;
    auto next = [&state]
    {
        // The state wraps at 32 bits. Its top 24 bits divided by 2^24 fit a float exactly and stay
        // below 1. The first draw leaves 87628868 in the state, which gives 342300 / 16777216,
        // about 0.0204, and so a first source value of about -0.959. The fixed seed repeats the
        // same data in each run.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    data.source.resize(size_t(kVertexCount) * kFloatsPerVertex);
    for (float& value : data.source)
        value = next() * 2.0f - 1.0f;
    data.output.resize(data.source.size());
    for (int v = 0; v < kVertexCount; ++v)
    {
        // A draw is below 1, so the product is below 32 and truncates to 0 to 31.
        const auto bone = [&] { return static_cast<int32_t>(next() * kBoneCount) % kBoneCount; };
        data.oneBone.push_back(bone());
        const float w = next();
        // The two weights sum to 1. The bones are drawn independently and may be the same one
        // twice, in which case both weights fall on one matrix.
        data.twoBones.push_back(BoneWeights2{{w, 1.0f - w}, {bone(), bone()}});
        data.fourBones.push_back(BoneWeights4{{0.4f, 0.3f, 0.2f, 0.1f}, {bone(), bone(), bone(), bone()}});
    }
    for (int b = 0; b < kBoneCount; ++b)
    {
        Matrix4x4f m = Matrix4x4f::identity;
        // Changes the first three columns of four only, so the translation in elements 12 to 14
        // stays that of the identity.
        for (int i = 0; i < 12; ++i)
            m[i] += 0.1f * next();
        data.bones.push_back(m);
    }
    return data;
}

// Built on the first call, which both benchmarks make before their timed loop. They share the one
// output buffer and overwrite it in each iteration.
SkinningData& Data()
{
    static SkinningData data = MakeData();
    return data;
}

// The type behind the pointer must agree with the bonesPerVertex stored in the record, since the
// record carries no other sign of it. Any count other than 1 or 2 gets the four-bone array. The
// cast gives the two branches a common type.
const void* Influences(const SkinningData& data, int bonesPerVertex)
{
    if (bonesPerVertex == 1)
        return data.oneBone.data();
    return bonesPerVertex == 2 ? static_cast<const void*>(data.twoBones.data()) : data.fourBones.data();
}

void BM_DeformSkinnedMesh(benchmark::State& state)
{
    SkinningData& data = Data();
    const auto bonesPerVertex = static_cast<int32_t>(state.range(0));
    SkinMeshInfo* info = CreateSkinMeshInfo(kBoneCount, 0);
    // The matrices are copied into the record, which was created with room for kBoneCount of them;
    // the vertex and influence streams are only pointed to and stay owned by Data().
    std::copy(data.bones.begin(), data.bones.end(), info->boneMatrices);
    info->boneCount = kBoneCount;
    info->bonesPerVertex = bonesPerVertex;
    info->skinStream = Influences(data, bonesPerVertex);
    info->sourceVertices = data.source.data();
    info->outputVertices = data.output.data();
    info->sourceStride = info->outputStride = kFloatsPerVertex * 4;
    // Offsets and strides are in bytes: position at 0, normal after 3 floats at 12, tangent after
    // 6 at 24, next vertex at 40.
    info->normalOffset = 12;
    info->tangentOffset = 24;
    info->hasNormals = info->hasTangents = true;
    info->vertexCount = kVertexCount;
    for (auto _ : state)
    {
        DeformSkinnedMesh(*info);
        benchmark::DoNotOptimize(data.output.data());
        benchmark::ClobberMemory();
    }
    ReleaseSkinMeshInfo(info);
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}

// The baseline: per vertex, blend the bones' matrices by weight, then transform the position with
// translation and the normal and tangent without it.
void PlainSkinningLoop(const SkinningData& data, int bonesPerVertex, float* out)
{
    for (int v = 0; v < kVertexCount; ++v)
    {
        float m[16] = {};
        for (int b = 0; b < bonesPerVertex; ++b)
        {
            int32_t index;
            float weight;
            if (bonesPerVertex == 1)
            {
                // The one-bone stream stores no weight, so the full weight is implied.
                index = data.oneBone[size_t(v)];
                weight = 1.0f;
            }
            else if (bonesPerVertex == 2)
            {
                index = data.twoBones[size_t(v)].boneIndex[b];
                weight = data.twoBones[size_t(v)].weight[b];
            }
            else
            {
                index = data.fourBones[size_t(v)].boneIndex[b];
                weight = data.fourBones[size_t(v)].weight[b];
            }
            // Blending the matrices first means each vertex is transformed once, however many
            // bones it has.
            for (int i = 0; i < 16; ++i)
                m[i] += data.bones[size_t(index)][i] * weight;
        }
        const float* in = data.source.data() + size_t(v) * kFloatsPerVertex;
        float* o = out + size_t(v) * kFloatsPerVertex;
        for (int r = 0; r < 3; ++r)
        {
            // Matrices are stored by column, so row r is elements r, 4 + r, 8 + r and 12 + r. For
            // x that is m[0], m[4], m[8] and the translation m[12]. Normals and tangents are not
            // normalised again afterwards.
            o[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r];
            o[3 + r] = m[r] * in[3] + m[4 + r] * in[4] + m[8 + r] * in[5];
            o[6 + r] = m[r] * in[6] + m[4 + r] * in[7] + m[8 + r] * in[8];
        }
        // The tangent's fourth component is a sign for the bitangent, not a direction, so it
        // passes through unchanged.
        o[9] = in[9];
    }
}

void BM_PlainSkinningLoop(benchmark::State& state)
{
    SkinningData& data = Data();
    const auto bonesPerVertex = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        PlainSkinningLoop(data, bonesPerVertex, data.output.data());
        benchmark::DoNotOptimize(data.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
} // namespace

// The argument arrives as state.range(0), the bones per vertex, so each kernel result has a plain
// loop result with the same count beside it.
BENCHMARK(BM_DeformSkinnedMesh)->Arg(1)->Arg(2)->Arg(4);
BENCHMARK(BM_PlainSkinningLoop)->Arg(1)->Arg(2)->Arg(4);

// Needs no hooks: the data are plain vectors built on first use, and no engine objects are
// created.
int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv); }

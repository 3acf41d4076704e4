#include "Runtime/Graphics/Mesh/Skinning/BlendShapeApplication.h"

#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One channel per entry of frameWeights; frame k of every channel moves vertex 1 by 10^k along x,
// so the result's x spells out the weight each frame got. Vertices: position, normal, tangent.
class BlendShapeApplicationTest : public testing::Test
{
  protected:
    void Build(const std::vector<std::vector<float>>& frameWeights, bool shapeNormals = true)
    {
        for (const std::vector<float>& frames : frameWeights)
        {
            MeshBlendShapeChannel channel;
            channel.frameIndex = static_cast<int32_t>(data.shapes.size());
            channel.frameCount = static_cast<int32_t>(frames.size());
            data.channels.push_back(channel);
            float delta = 1.0f;
            for (float full : frames)
            {
                const auto first = static_cast<uint32_t>(data.vertices.size());
                data.vertices.push_back(BlendShapeVertex{{delta, 0, 0}, {0, delta, 0}, {0, 0, delta}, 1});
                data.shapes.push_back(MeshBlendShape{first, 1, shapeNormals, true});
                data.fullWeights.push_back(full);
                delta *= 10.0f;
            }
        }
        info = CreateSkinMeshInfo(0, static_cast<int32_t>(frameWeights.size()));
        info->blendShapes = &data;
        info->blendShapeCount = static_cast<int32_t>(frameWeights.size());
        info->sourceVertices = source.data();
        info->sourceStride = 40;
        info->normalOffset = 12;
        info->tangentOffset = 24;
        info->hasNormals = true;
        info->hasTangents = true;
        info->vertexCount = 2;
    }
    void TearDown() override { ReleaseSkinMeshInfo(info); }

    std::vector<float> Apply()
    {
        std::vector<float> out(22, -1.0f);
        ApplyBlendShapes(*info, out.data());
        EXPECT_EQ(out[20], -1.0f) << "written past the vertices";
        return out;
    }

    BlendShapeData data;
    std::vector<float> source = std::vector<float>(20, 0.0f);
    SkinMeshInfo* info = nullptr;
};
} // namespace

TEST_F(BlendShapeApplicationTest, TheChannelWeightSelectsAndLimitsItsFrames)
{
    struct Case
    {
        std::vector<float> frames;
        float weight;
        float expectedX; // sum of 10^k x weight of frame k
    };
    const Case cases[] = {
        {{50}, 100, 1.0f},             // one frame is limited to weight 1
        {{50}, 25, 0.5f},              // below the first frame: weight / its full weight
        {{25, 50, 100}, 10, 0.4f},     // below the first of several frames
        {{25, 50, 100}, 75, 55.0f},    // between 50 and 100: 0.5 each
        {{25, 50, 100}, 150, 100.0f},  // past the last: the last at 1, nothing else
        {{25, 50, 100}, 30, 0.8f + 2}, // between 25 and 50: 0.8 and 0.2
        {{50}, 0.0001f, 0.0f},         // at the threshold: skipped
        {{50}, -20, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight);
        data.Clear();
        ReleaseSkinMeshInfo(info);
        Build({c.frames});
        info->blendWeights[0] = c.weight;
        const std::vector<float> out = Apply();
        EXPECT_NEAR(out[10], c.expectedX, 1e-4f);
        EXPECT_NEAR(out[14], c.expectedX, 1e-4f); // normal y
        EXPECT_NEAR(out[18], c.expectedX, 1e-4f); // tangent z
        EXPECT_EQ(out[0], 0.0f);
    }
}

TEST_F(BlendShapeApplicationTest, ChannelsAddUpAndNormalsNeedTheRecordAndTheShape)
{
    Build({{100}, {100}}, false);
    info->blendWeights[0] = 50;
    info->blendWeights[1] = 100;
    source[10] = 2.0f;
    std::vector<float> out = Apply();
    EXPECT_FLOAT_EQ(out[10], 3.5f);
    EXPECT_EQ(out[14], 0.0f); // the shapes have no normals
    EXPECT_FLOAT_EQ(out[18], 1.5f);
    info->hasNormals = false;
    out = Apply();
    EXPECT_EQ(out[18], 0.0f); // tangents need normals on the record
    EXPECT_EQ(source[10], 2.0f);
}

TEST_F(BlendShapeApplicationTest, AVertexIndexPastTheVertexCountIsSkipped)
{
    Build({{100}});
    data.vertices[0].index = 2;
    info->blendWeights[0] = 100;
    const std::vector<float> out = Apply();
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(out[21], -1.0f);
}

TEST_F(BlendShapeApplicationTest, FourVerticesAreFoundByIndexInStructureOfArrays)
{
    Build({{25, 50, 100}});
    // Frame 1 (full 50) moves vertices 1 and 4; frame 2's vertex moves up one place.
    data.vertices.push_back(data.vertices[2]);
    data.vertices[2] = BlendShapeVertex{{0, 0, 7}, {0, 0, 3}, {0, 0, 0}, 4};
    data.shapes[1].vertexCount = 2;
    data.shapes[2].firstVertex = 3;
    info->blendWeights[0] = 50;
    const uint32_t indices[4] = {4, 1, 9, 0};
    float positions[12] = {};
    float normals[12] = {};
    ApplyBlendShapesToFourVertices(*info, indices, positions, normals);
    EXPECT_FLOAT_EQ(positions[8], 7.0f); // z of vertex 4
    EXPECT_FLOAT_EQ(normals[8], 3.0f);
    EXPECT_FLOAT_EQ(positions[1], 10.0f); // x of vertex 1
    EXPECT_FLOAT_EQ(normals[5], 10.0f);
    for (int i : {0, 2, 3, 4, 5, 6, 7, 9, 10, 11})
        EXPECT_EQ(positions[i], 0.0f) << i;
    info->hasNormals = false;
    ApplyBlendShapesToFourVertices(*info, indices, positions, normals);
    EXPECT_FLOAT_EQ(positions[8], 14.0f);
    EXPECT_FLOAT_EQ(normals[8], 3.0f);
}

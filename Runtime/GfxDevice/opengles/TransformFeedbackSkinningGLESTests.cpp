// Transform-feedback skinning on Mesa: with hasGPUSkinning set by the test, a 60-bone mesh skinned
// through each bone method (the limits in the capability record lowered to reach the uniform-block
// and texture methods) matches CPU skinning within 1e-4; the method choice on given limits, the
// one-bone program text and the pose buffers' absence without the flag.
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"

#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Builds a 37-vertex mesh with four influences per vertex, skins it through the device and
// compares the captured floats with a CPU blend. SkinAndCompare is the shared path; each test
// using it first adjusts the live capability limits, because the method is chosen from them when
// the pose is first updated. The remaining tests check the choice of method, the generated shader
// text and the device without the capability. The 60 bones are deliberately not a multiple of
// eight, so the rounding to 64 is exercised too.
constexpr int32_t kBones = 60;
constexpr int32_t kVertices = 37;
constexpr uint32_t kAllChannels = 0x7;
constexpr int32_t kSourceFloats = 10; // position 3, normal 3, tangent 4

struct Influence
{
    float weights[4];
    uint32_t indices[4];
};
// Flush reads four-bone influences with a stride of 32 and indices at byte 16, so this struct has
// to keep that shape.
static_assert(sizeof(Influence) == 32);

// Column-major: a turn about z by 0.1 radian per bone, a growing z scale, and a translation in
// elements 12 to 14. Bone 0 is the identity; bone 10 turns by 1 radian, scales z by 1.1 and moves
// by (5, -2.5, 1.25). Each bone differs, so a wrong index or a transposed matrix shows in the
// result.
Matrix4x4f BoneMatrix(int32_t bone)
{
    Matrix4x4f m;
    const float angle = 0.1f * static_cast<float>(bone);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float values[16] = {
        c,    s,           0.0f,          0.0f,          -s,  c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f + 0.01f * bone,
        0.0f, 0.5f * bone, -0.25f * bone, 0.125f * bone, 1.0f};
    for (int32_t i = 0; i < 16; ++i)
        m[i] = values[i];
    return m;
}

// Column-major m times (x, y, z, w).
void Transform(const Matrix4x4f& m, const float* in, float w, float* out)
{
    // With w = 1 the translation applies, as for positions; with w = 0 it drops out, as for
    // normals and tangents.
    for (int32_t row = 0; row < 3; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * w;
}

class TransformFeedbackSkinningGLESTest : public ::testing::Test
{
  protected:
    // Starts the device, clears stale GL errors and fills the CPU copies of matrices, vertices and
    // influences that both the upload and the expected result are taken from.
    void SetUp() override
    {
        ASSERT_TRUE(m_Mesa.Start());
        // Mesa's context outlives the devices of earlier tests in this process: errors they left
        // are not this test's.
        while (Device().GetCallLayer().GL().glGetError() != GL_NO_ERROR)
        {
        }
        for (int32_t bone = 0; bone < kBones; ++bone)
            m_Matrices.push_back(BoneMatrix(bone));
        for (int32_t v = 0; v < kVertices; ++v)
        {
            const float f = static_cast<float>(v);
            // Position varies with the vertex; the normal is +y, the tangent +x, and the tangent's
            // w is -1 so that its unchanged passage through the shader can be checked.
            const float values[kSourceFloats] = {
                f * 0.1f, 1.0f - f * 0.05f, 0.3f * f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f};
            m_Source.insert(m_Source.end(), values, values + kSourceFloats);
            Influence influence{};
            // Spreads the influences over the skeleton with wraparound: vertex 10 gets bones 10,
            // 23, 36 and 49, vertex 8 gets 56, 9, 22 and 35. The four weights add up to 1.
            const uint32_t first = static_cast<uint32_t>((v * 7) % kBones);
            const float weights[4] = {0.5f, 0.25f, 0.15f, 0.1f};
            for (int32_t i = 0; i < 4; ++i)
            {
                influence.indices[i] = (first + static_cast<uint32_t>(i) * 13u) % kBones;
                influence.weights[i] = weights[i];
            }
            m_Influences.push_back(influence);
        }
    }
    GfxDeviceGLES& Device() { return *m_Mesa.device; }

    GfxBuffer* MakeVertexBuffer(size_t bytes, const void* data)
    {
        GfxBufferDesc desc{};
        desc.size = bytes;
        desc.target = kGfxBufferTargetVertex;
        GfxBuffer* buffer = Device().CreateBuffer(desc, data, 0);
        // With null data nothing is uploaded, which is how the output buffer reaches Flush and
        // exercises its storage step.
        if (data != nullptr)
            Device().UpdateBuffer(buffer, data, 0);
        return buffer;
    }

    // Blends the four matrices first and transforms once, the same order of work as the generated
    // shader, then copies the tangent's w.
    std::vector<float> ExpectedOutput() const
    {
        std::vector<float> expected;
        for (int32_t v = 0; v < kVertices; ++v)
        {
            const Influence& influence = m_Influences[v];
            Matrix4x4f blended;
            for (int32_t i = 0; i < 16; ++i)
                blended[i] = 0.0f;
            for (int32_t b = 0; b < 4; ++b)
            {
                const Matrix4x4f& m = m_Matrices[influence.indices[b]];
                for (int32_t i = 0; i < 16; ++i)
                    blended[i] += m[i] * influence.weights[b];
            }
            const float* in = &m_Source[static_cast<size_t>(v) * kSourceFloats];
            float out[kSourceFloats];
            Transform(blended, in, 1.0f, out);
            Transform(blended, in + 3, 0.0f, out + 3);
            Transform(blended, in + 6, 0.0f, out + 6);
            out[9] = in[9];
            expected.insert(expected.end(), out, out + kSourceFloats);
        }
        return expected;
    }

    // Skins the mesh on the GPU through the pose buffer's method and checks it against the CPU.
    void SkinAndCompare(int32_t expectedKind)
    {
        // Must be set before the pose buffer is created, since the device returns null without it.
        GetGraphicsCaps().hasGPUSkinning = true;
        GfxDeviceGLES& device = Device();
        GPUSkinPoseBuffer* pose = device.CreateGPUSkinPoseBuffer();
        ASSERT_NE(pose, nullptr);
        SkinMeshInfo* skin = CreateSkinMeshInfo(kBones, 0);
        skin->boneCount = kBones;
        std::copy(m_Matrices.begin(), m_Matrices.begin() + kBones, skin->boneMatrices);
        device.UpdateSkinPoseBuffer(pose, skin);
        const auto* poseGLES = reinterpret_cast<const TransformFeedbackSkinPoseBuffer*>(pose);
        // 60 bones round up to 64, and the method is chosen for 64.
        EXPECT_EQ(poseGLES->GetBoneCount(), 64);
        ASSERT_NE(poseGLES->method, nullptr);
        EXPECT_EQ(poseGLES->method->GetKind(), expectedKind);

        GfxBuffer* source = MakeVertexBuffer(m_Source.size() * 4, m_Source.data());
        GfxBuffer* influences = MakeVertexBuffer(m_Influences.size() * sizeof(Influence), m_Influences.data());
        // 37 vertices of 10 floats take 1480 bytes.
        GfxBuffer* output = MakeVertexBuffer(static_cast<size_t>(kVertices) * kSourceFloats * 4, nullptr);
        // Through the device interface, as the skinned renderer calls it.
        static_cast<GfxDevice&>(device).SkinOnGPU(VertexStreamSource{source, kSourceFloats * 4, 0}, influences, pose,
                                                  output, kVertices, 4, kAllChannels, true);
        // The last argument of the call asked for a flush, so the queue is empty again, and a
        // single draw needs a single program.
        EXPECT_EQ(device.GetSkinning().GetQueuedCount(), 0u);
        EXPECT_EQ(device.GetSkinning().GetProgramCount(), 1u);
        EXPECT_TRUE(device.GetCallLayer().CheckErrors("skinning test", "", 0));

        BufferGLES* outputGLES = static_cast<BufferGLES*>(output);
        ASSERT_NE(outputGLES->data, nullptr);
        std::vector<float> actual(static_cast<size_t>(kVertices) * kSourceFloats, -1.0f);
        // Maps the buffer the capture wrote, so the comparison sees the GPU's own output.
        const void* mapped = outputGLES->data->Map(0, static_cast<int64_t>(actual.size() * 4), GL_MAP_READ_BIT);
        ASSERT_NE(mapped, nullptr);
        std::memcpy(actual.data(), mapped, actual.size() * 4);
        outputGLES->data->Unmap();
        const std::vector<float> expected = ExpectedOutput();
        // The tolerance is absolute and applies to each float, tangent w included.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-4) << "float " << i << " of vertex " << i / kSourceFloats;

        device.DeleteBuffer(source);
        device.DeleteBuffer(influences);
        device.DeleteBuffer(output);
        device.DeleteGPUSkinPoseBuffer(pose);
    }

    MesaGfxDeviceGLES m_Mesa;
    std::vector<Matrix4x4f> m_Matrices;
    std::vector<float> m_Source;
    std::vector<Influence> m_Influences;
};

TEST_F(TransformFeedbackSkinningGLESTest, WithoutTheCapabilityThereAreNoPoseBuffers)
{
    EXPECT_FALSE(GetGraphicsCaps().hasGPUSkinning);
    EXPECT_EQ(Device().CreateGPUSkinPoseBuffer(), nullptr);
    // Deleting a null pose buffer has to be accepted, because that is what creation returns here.
    Device().DeleteGPUSkinPoseBuffer(nullptr);
}

TEST_F(TransformFeedbackSkinningGLESTest, SixtyBonesThroughLooseUniformsMatchTheCPU)
{
    // The limit works out at (256 - 10) / 3 = 82, above the 64 rounded bones, so loose uniforms
    // are chosen.
    GetGraphicsCaps().gles.maxVertexUniformComponents = 1024;
    SkinAndCompare(0);
}

TEST_F(TransformFeedbackSkinningGLESTest, SixtyBonesThroughAUniformBlockMatchTheCPU)
{
    // Lowers the uniform limit to (64 - 10) / 3 = 18 bones, too few for 64.
    GetGraphicsCaps().gles.maxVertexUniformComponents = 256;
    ASSERT_TRUE(GetGraphicsCaps().gles.hasUniformBuffers);
    // The block must hold 64 bones of 48 bytes, 3072 in all, or the choice would fall through to
    // the texture.
    ASSERT_GE(GetGraphicsCaps().gles.maxUniformBlockSize, 64 * 48);
    SkinAndCompare(1);
}

TEST_F(TransformFeedbackSkinningGLESTest, SixtyBonesThroughATextureMatchTheCPU)
{
    GetGraphicsCaps().gles.maxVertexUniformComponents = 256;
    // 1024 / 48 leaves room for 21 bones, so the block is ruled out as well and the texture
    // remains.
    GetGraphicsCaps().gles.maxUniformBlockSize = 1024;
    SkinAndCompare(2);
}

// Checks the boundaries on a local capability record, then the change of method on a live pose
// buffer.
TEST_F(TransformFeedbackSkinningGLESTest, TheMethodFollowsTheBoneCountAndTheLimits)
{
    GraphicsCaps caps;
    caps.gles.maxVertexUniformComponents = 1024;
    caps.gles.hasUniformBuffers = true;
    caps.gles.maxUniformBlockSize = 16384;
    caps.maxTextureSize = 4096;
    EXPECT_EQ(ChooseTransformFeedbackMethod(caps, 64), 0);
    // The last count for uniforms, as the limit of 82 is exclusive.
    EXPECT_EQ(ChooseTransformFeedbackMethod(caps, 81), 0);
    EXPECT_EQ(ChooseTransformFeedbackMethod(caps, 82), 1);
    EXPECT_EQ(ChooseTransformFeedbackMethod(caps, 88), 1);
    // The last count for the block: 16384 / 48 is 341, and this limit is inclusive.
    EXPECT_EQ(ChooseTransformFeedbackMethod(caps, 341), 1);
    EXPECT_EQ(ChooseTransformFeedbackMethod(caps, 342), 2);
    // Without uniform blocks their size no longer matters, and 88 bones go straight to the
    // texture.
    caps.gles.hasUniformBuffers = false;
    EXPECT_EQ(ChooseTransformFeedbackMethod(caps, 88), 2);

    // A pose buffer growing from 24 to 96 bones leaves the uniform method for the uniform block.
    GraphicsCaps& live = GetGraphicsCaps();
    live.gles.maxVertexUniformComponents = 1024;
    live.gles.maxUniformBlockSize = 16384;
    ASSERT_TRUE(live.gles.hasUniformBuffers);
    live.hasGPUSkinning = true;
    GPUSkinPoseBuffer* pose = Device().CreateGPUSkinPoseBuffer();
    const auto* poseGLES = reinterpret_cast<const TransformFeedbackSkinPoseBuffer*>(pose);
    SkinMeshInfo* skin = CreateSkinMeshInfo(24, 0);
    skin->boneCount = 24;
    std::copy(m_Matrices.begin(), m_Matrices.begin() + 24, skin->boneMatrices);
    Device().UpdateSkinPoseBuffer(pose, skin);
    // 24 is already a multiple of eight, so it is not rounded.
    EXPECT_EQ(poseGLES->GetBoneCount(), 24);
    EXPECT_EQ(poseGLES->method->GetKind(), 0);
    std::vector<Matrix4x4f> many(96, BoneMatrix(3));
    // 93 bones round up to 96, which is past the uniform limit of 82 but within the block's 341,
    // so the update has to replace the method.
    skin = CreateSkinMeshInfo(93, 0);
    skin->boneCount = 93;
    std::copy(many.begin(), many.begin() + 93, skin->boneMatrices);
    Device().UpdateSkinPoseBuffer(pose, skin);
    EXPECT_EQ(poseGLES->GetBoneCount(), 96);
    EXPECT_EQ(poseGLES->method->GetKind(), 1);
    Device().DeleteGPUSkinPoseBuffer(pose);
}

TEST_F(TransformFeedbackSkinningGLESTest, OneBoneProgramsHaveNoWeightsAndNoBlend)
{
    // ES, position only, one bone: with no normal or tangent before it the index attribute takes
    // location 1.
    const std::string one = MakeSkinningVertexShaderText(true, 8, 1, 0x1, 0);
    EXPECT_EQ(one.find("in_boneWeights"), std::string::npos);
    // The only conditions in the generated text are the tests on extra weights, so one bone must
    // produce none.
    EXPECT_EQ(one.find("if("), std::string::npos);
    EXPECT_NE(one.find("layout(location=1) in highp float in_boneIndices;\n"), std::string::npos);
    EXPECT_NE(one.find(" mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n"), std::string::npos);
    // Desktop, position and normal, two bones, uniform block: the normal takes location 1, which
    // moves indices and weights to 2 and 3.
    const std::string desktop = MakeSkinningVertexShaderText(false, 8, 2, 0x3, 1);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix: the version line must come first and the extension before any declaration.
    EXPECT_EQ(desktop.rfind("#version 150\n\n#extension GL_ARB_explicit_attrib_location : enable\n", 0), 0u);
    EXPECT_NE(desktop.find("layout(location=2) in vec2 in_boneIndices;\nlayout(location=3) in vec2 in_boneWeights;\n"),
              std::string::npos);
    EXPECT_NE(desktop.find("uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n"), std::string::npos);
    // On ES the bone texture is read through a highp sampler: the default lowp one rounds the
    // matrices beyond 1e-4 on Mesa.
    EXPECT_NE(MakeSkinningVertexShaderText(true, 8, 4, 0x1, 2).find("uniform highp sampler2D bones;\n"),
              std::string::npos);
    EXPECT_NE(MakeSkinningVertexShaderText(false, 8, 4, 0x1, 2).find("uniform sampler2D bones;\n"), std::string::npos);
    // The fragment shader has no parameter besides the ES flag, so its whole text is compared.
    EXPECT_EQ(MakeSkinningFragmentShaderText(true),
              "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, "
              "1.0, 1.0, 1.0); }\n");
}
} // namespace

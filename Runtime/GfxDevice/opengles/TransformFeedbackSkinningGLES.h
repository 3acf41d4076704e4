#pragma once
// GPU skinning of the OpenGL ES device by transform feedback: a generated vertex shader blends
// bone matrices by each vertex's weights while the vertices are drawn as points with rasterising
// discarded, and the skinned position, normal and tangent are captured into an output buffer.
// The bone matrices reach the shader through loose uniforms, a uniform block or a float texture,
// chosen by bone count and the GPU's limits. Only used when the capability record has
// hasGPUSkinning, which the capability probe never sets. Used by the thread that owns the device.
#include "Runtime/GfxDevice/opengles/VertexAttributesGLES.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BufferGLES;
class CallLayerGLES;
class DataBufferGLES;
class DataBufferPoolGLES;
class GfxBuffer;
class Matrix4x4f;
struct DeviceStateGLES;
struct GraphicsCaps;

// How the bone matrices reach the skinning program. Kinds: 0 loose uniforms, 1 uniform block,
// 2 texture.
class TransformFeedbackMethodGLES
{
  public:
    explicit TransformFeedbackMethodGLES(int32_t kind) : m_Kind(kind) {}
    virtual ~TransformFeedbackMethodGLES() = default;
    TransformFeedbackMethodGLES(const TransformFeedbackMethodGLES&) = delete;
    TransformFeedbackMethodGLES& operator=(const TransformFeedbackMethodGLES&) = delete;

    // Where to write `count` floats.
    virtual float* ReserveFloats(int32_t count) = 0;
    virtual void CommitBones() = 0;
    virtual void BindBones(int32_t locationOrBlock) = 0;
    virtual void UnbindBones() = 0;
    virtual bool FitsBoneCount(int32_t bones) const = 0;

    int32_t GetKind() const { return m_Kind; }

  private:
    int32_t m_Kind;
};

class UniformTFMethod final : public TransformFeedbackMethodGLES
{
  public:
    UniformTFMethod(CallLayerGLES& layer, const GraphicsCaps& caps);
    float* ReserveFloats(int32_t count) override;
    void CommitBones() override {}
    void BindBones(int32_t location) override;
    void UnbindBones() override {}
    bool FitsBoneCount(int32_t bones) const override;
    static bool Fits(const GraphicsCaps& caps, int32_t bones);

  private:
    CallLayerGLES& m_Layer;
    int32_t m_MaxVertexUniformComponents;
    std::vector<float> m_Floats;
};

class UniformBufferTFMethod final : public TransformFeedbackMethodGLES
{
  public:
    UniformBufferTFMethod(CallLayerGLES& layer, DataBufferPoolGLES& pool, const GraphicsCaps& caps);
    ~UniformBufferTFMethod() override;
    float* ReserveFloats(int32_t count) override;
    void CommitBones() override;
    void BindBones(int32_t blockIndex) override;
    void UnbindBones() override;
    bool FitsBoneCount(int32_t bones) const override;
    static bool Fits(const GraphicsCaps& caps, int32_t bones);

  private:
    CallLayerGLES& m_Layer;
    DataBufferPoolGLES& m_Pool;
    bool m_HasUniformBuffers;
    int32_t m_MaxUniformBlockSize;
    DataBufferGLES* m_Buffer = nullptr;
};

class TextureTFMethod final : public TransformFeedbackMethodGLES
{
  public:
    static constexpr int32_t kRingSize = 3;
    TextureTFMethod(CallLayerGLES& layer, const GraphicsCaps& caps);
    ~TextureTFMethod() override;
    float* ReserveFloats(int32_t count) override;
    void CommitBones() override;
    void BindBones(int32_t location) override;
    void UnbindBones() override;
    bool FitsBoneCount(int32_t bones) const override;

  private:
    CallLayerGLES& m_Layer;
    int32_t m_MaxTextureSize;
    bool m_HasSamplerObjects;
    std::vector<float> m_Floats;
    uint32_t m_Textures[kRingSize] = {};
    int32_t m_AllocatedHeights[kRingSize] = {};
    int32_t m_Ring = 0;
    int32_t m_BoneCount = 0;
};

// The device's pose buffer: the rounded bone count and the method holding the matrices.
class TransformFeedbackSkinPoseBuffer
{
  public:
    virtual int32_t GetBoneCount() const { return boneCount; }
    virtual ~TransformFeedbackSkinPoseBuffer() = default;

    int32_t boneCount = 0;
    std::unique_ptr<TransformFeedbackMethodGLES> method;
};

// The method a rounded bone count gets: 0, 1 or 2.
int32_t ChooseTransformFeedbackMethod(const GraphicsCaps& caps, int32_t bones);
// The generated skinning vertex shader. Channels: 0x1 position, 0x2 normals, 0x4 tangents.
std::string MakeSkinningVertexShaderText(bool es, int32_t boneCount, int32_t bonesPerVertex, uint32_t channels,
                                         int32_t methodKind);
std::string MakeSkinningFragmentShaderText(bool es);

class TransformFeedbackSkinningGLES
{
  public:
    TransformFeedbackSkinningGLES() = default;
    ~TransformFeedbackSkinningGLES() = default;
    TransformFeedbackSkinningGLES(const TransformFeedbackSkinningGLES&) = delete;
    TransformFeedbackSkinningGLES& operator=(const TransformFeedbackSkinningGLES&) = delete;

    void UpdateSkinBones(CallLayerGLES& layer, const GraphicsCaps& caps, TransformFeedbackSkinPoseBuffer& pose,
                         const Matrix4x4f* bones, int32_t boneCount);
    // Queues a skinning draw from `source` (positions, then normals and tangents when the flags
    // say so) and `influences` into `output`; with `flush` runs every queued draw.
    void QueueSkinning(CallLayerGLES& layer, DeviceStateGLES& state, GfxDevice& device, int32_t contextLevel,
                       const VertexStreamGLES& source, BufferGLES* output, TransformFeedbackSkinPoseBuffer& pose,
                       GfxBuffer* influences, int32_t vertexCount, int32_t bonesPerVertex, uint32_t channels,
                       bool flush);
    // Deletes the shared fragment shader, every program and its vertex shader. With
    // contextLost the names died with the context and are only forgotten.
    void ReleasePrograms(CallLayerGLES& layer, bool contextLost);

    size_t GetProgramCount() const { return m_Programs.size(); }
    size_t GetQueuedCount() const { return m_Jobs.size(); }

  private:
    struct ProgramGLES
    {
        uint32_t program = 0;
        uint32_t vertexShader = 0;
        int32_t bonesLocation = -1;
        int32_t methodKind = 0;
    };
    struct JobGLES
    {
        const ProgramGLES* program;
        VertexStreamGLES source;
        BufferGLES* output;
        TransformFeedbackSkinPoseBuffer* pose;
        GfxBuffer* influences;
        int32_t vertexCount;
        int32_t bonesPerVertex;
        uint32_t channels;
    };
    const ProgramGLES* FindOrBuildProgram(CallLayerGLES& layer, int32_t contextLevel, int32_t boneCount,
                                          int32_t bonesPerVertex, uint32_t channels, int32_t methodKind);
    void Flush(CallLayerGLES& layer, DeviceStateGLES& state, GfxDevice& device);

    std::map<uint64_t, ProgramGLES> m_Programs;
    std::multimap<uint32_t, JobGLES> m_Jobs;
    uint32_t m_FragmentShader = 0;
};

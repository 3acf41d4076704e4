// GPU skin pose buffers and the skinning slots of the OpenGL ES device. The device hands out its
// TransformFeedbackSkinPoseBuffer as the opaque GPUSkinPoseBuffer handle of the device contract.
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
// Reverses the cast made in CreateGPUSkinPoseBuffer, so it may be used only on handles that came
// from there. A null handle stays null, which DeleteGPUSkinPoseBuffer relies on.
TransformFeedbackSkinPoseBuffer* PoseOf(GPUSkinPoseBuffer* handle)
{
    return reinterpret_cast<TransformFeedbackSkinPoseBuffer*>(handle);
}
} // namespace

GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    VORUN_ASSERT_RENDER_THREAD();
    // Without GPU skinning the caller gets null. The other methods here accept that: deleting does
    // nothing, updating skips the bones, and skinning returns early.
    if (!GetGraphicsCaps().hasGPUSkinning)
        return nullptr;
    return reinterpret_cast<GPUSkinPoseBuffer*>(VORUN_NEW(TransformFeedbackSkinPoseBuffer, kMemGfxDevice)());
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer)
{
    VORUN_ASSERT_RENDER_THREAD();
    TransformFeedbackSkinPoseBuffer* pose = PoseOf(poseBuffer);
    if (pose != nullptr)
        VORUN_DELETE(pose, kMemGfxDevice);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, SkinMeshInfo* skin)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (skin == nullptr)
        return;
    // The fence must be completed before the bone matrices are read and before the info is
    // released, since work guarded by it may still be using them.
    CompleteFence(skin->fence);
    if (poseBuffer != nullptr)
    {
        m_Skinning.UpdateSkinBones(m_CallLayer, GetGraphicsCaps(), *PoseOf(poseBuffer), skin->boneMatrices,
                                   static_cast<int32_t>(skin->boneCount));
    }
    // The skin info is used up by this call, even when there is no pose buffer and nothing was
    // uploaded. The caller must not touch it afterwards.
    ReleaseSkinMeshInfo(skin);
}

void GfxDeviceGLES::SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poseBuffer,
                              GfxBuffer* destination, int32_t vertexCount, int32_t bonesPerVertex, int32_t channels,
                              bool lastThisFrame)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Repacks the stream for the GLES method; lastThisFrame arrives there as flush.
    SkinOnGPUGLES(VertexStreamGLES{source.buffer, source.stride}, skinBuffer, poseBuffer, destination, vertexCount,
                  bonesPerVertex, static_cast<uint32_t>(channels), lastThisFrame);
}

void GfxDeviceGLES::SkinOnGPUGLES(const VertexStreamGLES& source, GfxBuffer* influences, GPUSkinPoseBuffer* poseBuffer,
                                  GfxBuffer* destination, int32_t vertexCount, int32_t bonesPerVertex,
                                  uint32_t channels, bool flush)
{
    if (poseBuffer == nullptr)
        return;
    // The destination is cast without a check, so it must be a buffer of this device.
    m_Skinning.QueueSkinning(m_CallLayer, m_State, *this, GetContextLevel(), source,
                             static_cast<BufferGLES*>(destination), *PoseOf(poseBuffer), influences, vertexCount,
                             bonesPerVertex, channels, flush);
}

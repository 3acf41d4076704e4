/*
 * Keeps one structured buffer sized to the bone count and refills it from a pose on each update.
 */
#include "Runtime/GfxDevice/SkinBoneBuffer.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/SharedGfxData.h"

namespace
{
constexpr uint32_t kBoneMatrixBytes = 64;
}

void SkinBoneBuffer::Update(SkinMeshInfo* pose)
{
    if (pose == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const auto boneCount = static_cast<uint32_t>(pose->boneCount);
    if (m_Buffer == nullptr || boneCount != m_BoneCount)
    {
        // The old buffer goes first, since m_Buffer is its only handle here and is about to be
        // overwritten.
        Release();
        GfxBufferDesc desc{};
        // 30 bones need 30 x 64 = 1920 bytes; the contents arrive with the update below.
        desc.size = static_cast<uint64_t>(boneCount) * kBoneMatrixBytes;
        desc.target = kGfxBufferTargetStructured;
        desc.usageMode = 0;
        desc.stride = kBoneMatrixBytes;
        desc.bufferID = GetRealGfxDevice().CreateBufferID();
        m_Buffer = device.CreateBuffer(desc, nullptr, 0);
        m_BoneCount = boneCount;
    }
    device.UpdateSkinBonesBuffer(m_Buffer, pose);
}

void SkinBoneBuffer::Release()
{
    if (m_Buffer == nullptr)
        return;
    GetGfxDevice().DeleteBuffer(m_Buffer);
    m_Buffer = nullptr;
}

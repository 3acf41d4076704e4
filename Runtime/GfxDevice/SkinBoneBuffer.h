#pragma once
// The device buffer that holds a GPU-skinned renderer's bone matrices. Recreated whenever the
// bone count changes; all device calls go through the main device, so on a threaded device they
// travel in the command stream. Main thread.
#include <cstdint>

class GfxBuffer;
struct SkinMeshInfo;

class SkinBoneBuffer
{
  public:
    SkinBoneBuffer() = default;
    ~SkinBoneBuffer() { Release(); }
    SkinBoneBuffer(const SkinBoneBuffer&) = delete;
    SkinBoneBuffer& operator=(const SkinBoneBuffer&) = delete;

    // Writes the pose's bone matrices (64 bytes each); the device consumes the pose record.
    void Update(SkinMeshInfo* pose);
    void Release();

    GfxBuffer* GetBuffer() const { return m_Buffer; }
    uint32_t GetBoneCount() const { return m_BoneCount; }

  private:
    uint32_t m_BoneCount = 0;
    GfxBuffer* m_Buffer = nullptr;
};

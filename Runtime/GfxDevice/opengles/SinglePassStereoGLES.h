#pragma once
// The OpenGL ES device's side of single-pass stereo: the engine's stereo support calls it to
// set viewports and scissors, select the per-eye uniform buffers and issue the single draws.
// Used by the thread that owns the device.
#include "Runtime/GfxDevice/SinglePassStereo.h"

#include <cstdint>

class GfxDeviceGLES;

class SinglePassStereoGLES final : public ISinglePassStereoImpl
{
  public:
    static constexpr int32_t kStereoBufferSlots = 4;
    static constexpr uint32_t kStereoBlockSize = 1088;

    explicit SinglePassStereoGLES(GfxDeviceGLES& device) : m_Device(device) {}

    void ApplyViewport(const RectInt& rect) override;
    void EnableScissor() override;
    void ApplyScissorRect(const RectInt& rect) override;
    void SetStereoEyeIndex(int32_t eye, bool skipShared) override;
    void CreateStereoConstantBuffer(int32_t index, int32_t nameId, int32_t size, const void* data) override;
    void UpdateStereoConstantBuffer(int32_t index, const void* data) override;
    void UpdateStereoMatrixConstant(int32_t index, int32_t byteOffset, const Matrix4x4f& matrix) override;
    void UpdateStereoVectorConstant(int32_t index, int32_t byteOffset, const Vector4f& vector) override;
    void DrawBuffersStereoInstanced(const StereoDrawArguments& arguments, bool instanced) override;

    // The uniform-buffer store index of a stereo table slot, -1 when none was created.
    int32_t GetStoreIndex(int32_t index) const;

  private:
    void Write(int32_t index, uint32_t offset, const void* data, uint32_t length);

    GfxDeviceGLES& m_Device;
    int32_t m_StoreIndices[kStereoBufferSlots] = {-1, -1, -1, -1};
};

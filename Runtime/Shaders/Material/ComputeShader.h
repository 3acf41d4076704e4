#pragma once
// The runtime of a compute shader: per-platform variants with their kernels and constant buffers,
// parameter values kept in the constant-buffer block with dirty bits, texture and buffer bindings
// per kernel, values pending from a property sheet, validation and dispatch. No asset class makes
// one here; code builds the variants. One made for the instance id of a built-in resource's entry
// is that built-in (FindBuiltinComputeShader). Main thread.
#include "Runtime/GfxDevice/BuiltinComputeShader.h"
#include "Runtime/GfxDevice/ComputeShaderKernel.h"
#include "Runtime/GfxDevice/ComputeShaderResources.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstdint>
#include <vector>

class GfxBuffer;
class ShaderPropertySheet;

// A binding of a kernel, found by name in declaration order.
struct ComputeShaderBinding
{
    int32_t name;
    int32_t bindPoint;
    int32_t reserved[3] = {};
};
static_assert(sizeof(ComputeShaderBinding) == 20);

struct ComputeShaderKernelDesc
{
    int32_t name;
    // Constant buffers by their name.
    std::vector<ComputeShaderBinding> constantBuffers;
    std::vector<ComputeShaderBinding> textures;
    std::vector<ComputeShaderBinding> buffers;
    std::vector<ComputeShaderBinding> randomWrites;
    std::vector<ComputeShaderParam> looseParams;
    std::vector<uint8_t> code;
};

struct ComputeShaderVariant
{
    int32_t deviceType;
    int32_t level;
    std::vector<ComputeShaderKernelDesc> kernels;
    std::vector<ComputeShaderConstantBuffer> constantBuffers;
};

class ComputeShader final : public BuiltinComputeShader
{
  public:
    static constexpr int32_t kCurrentDevice = 24;

    ComputeShader(InstanceID owner, std::vector<ComputeShaderVariant> variants);
    ~ComputeShader();
    ComputeShader(const ComputeShader&) = delete;
    ComputeShader& operator=(const ComputeShader&) = delete;

    // The variant for the device type (kCurrentDevice for the current one) and level; an empty
    // one is added when none matches.
    ComputeShaderVariant& GetVariant(int32_t deviceType, int32_t level);
    int32_t GetKernelCount() const { return static_cast<int32_t>(m_Kernels.size()); }
    // The live compute shader made for that asset, or null; command buffers record assets by id.
    static ComputeShader* FindByOwner(InstanceID owner);

    bool SetValue(FastPropertyName name, int32_t byteCount, const void* source, bool fromPending) override;
    bool SetTexture(int32_t kernel, FastPropertyName name, int32_t textureID, int32_t valueWord, bool fromPending);
    bool SetBuffer(int32_t kernel, FastPropertyName name, GfxBuffer* buffer, bool fromPending) override;
    // A value that the next dispatch takes from its property source (kind 0 float, 1 vector,
    // 2 matrix), unless it is set directly before.
    void AddPendingValue(FastPropertyName name, int32_t kind, int32_t count);
    // kind 3 texture, 4 buffer.
    void AddPendingResource(int32_t kernel, FastPropertyName name, int32_t kind);

    bool Dispatch(int32_t kernel, int32_t x, int32_t y, int32_t z, const ShaderPropertySheet* properties) override;
    bool DispatchIndirect(int32_t kernel, GfxBuffer* arguments, uint32_t byteOffset,
                          const ShaderPropertySheet* properties);

    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    const std::vector<uint8_t>& GetConstantData() const { return m_ConstantData; }
    const ComputeShaderResources& GetResources(int32_t kernel) const { return m_Kernels[size_t(kernel)].resources; }

  private:
    struct Pending
    {
        int32_t name;
        int32_t kind;
        int32_t count;
    };
    struct KernelState
    {
        ComputeProgramHandle program;
        ComputeShaderResources resources;
        std::vector<Pending> pendingResources;
    };

    void BuildRuntime();
    bool PrepareKernel(int32_t kernel, const ShaderPropertySheet* properties);
    // A pending built-in vector or matrix from the device's values, up to its element count.
    void SetPendingBuiltinValue(const BuiltinParamValues& values, FastPropertyName name, int32_t count);
    bool ValidateKernel(int32_t kernel);
    void ClearUsedDirtyBits(int32_t kernel);
    const ComputeShaderVariant& CurrentVariant() const { return m_Variants[m_CurrentVariant]; }

    InstanceID m_Owner;
    ComputeShader* m_PreviousLive = nullptr;
    ComputeShader* m_NextLive = nullptr;
    std::vector<ComputeShaderVariant> m_Variants;
    size_t m_CurrentVariant = 0;
    std::vector<KernelState> m_Kernels;
    std::vector<uint8_t> m_ConstantData;
    std::vector<uint32_t> m_ConstantOffsets;
    std::vector<uint32_t> m_ConstantSizes;
    std::vector<int32_t> m_ConstantBufferIDs;
    uint32_t m_DirtyMask = 0;
    std::vector<Pending> m_PendingValues;
};

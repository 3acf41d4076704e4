#pragma once
// The render state of a pass (every number a constant or a property), its programs per stage and
// the device state objects built per material state key. Render-state numbers are resolved and
// state objects made once per key when the material prepares its key (the main thread, or a render
// job's worker when a job meets a material whose key changed); a pass is applied afterwards on the
// recording thread. Entries are never changed or removed once added, so a found entry stays valid.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

class GfxDevice;
class Shader;
class ShaderPropertySheet;
struct ShaderPassContext;

namespace Qarn
{
class Program;
class SubProgram;

// A render-state number: value when name is -1, else the property's current float.
struct ShaderFloatValue
{
    float value = 0.0f;
    FastPropertyName name;

    float Resolve(const ShaderPropertySheet* material, const ShaderPropertySheet* global) const;
    bool IsConstant(float constant) const { return name.index == -1 && value == constant; }
};

struct StateCacheEntry
{
    int32_t key = 0;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

enum BlendValueIndex : int32_t
{
    kBlendSrc = 0,
    kBlendDst = 1,
    kBlendSrcAlpha = 2,
    kBlendDstAlpha = 3,
    kBlendOp = 4,
    kBlendOpAlpha = 5,
    kBlendColorMask = 6,
    kBlendValueCount = 7,
};

enum StencilValueIndex : int32_t
{
    kStencilComparison = 0,
    kStencilPass = 1,
    kStencilFail = 2,
    kStencilDepthFail = 3,
    kStencilValueCount = 4,
};

inline constexpr int32_t kPassStageCount = 6;

// Moves whenever a program's variants or cached answers, or a pass's programs, change: a variant
// choice kept from an earlier epoch may no longer be the answer. Any thread.
uint64_t GetVariantChoiceEpoch();
void AdvanceVariantChoiceEpoch();

class PassState
{
  public:
    static constexpr int32_t kTargetCount = 8;
    // Retries of a variant choice whose variant the device rejected.
    static constexpr int32_t kMaxVariantRetries = 10;

    PassState();
    ~PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;

    // The property ids the render state reads, into this state and the shader's list.
    void CollectStateProperties(const ShaderPropertySheet* defaults, std::vector<int32_t>& shaderStateProperties);
    // False when the key has an entry already. Any thread: concurrent callers of one key add one
    // entry, and the device states of the entry that lost the race are left to the device's maps.
    bool PrepareStateForKey(int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global);
    void BuildDeviceStates(GfxDevice& device, const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                           StateCacheEntry& entry) const;
    // The entry of the key, else entry 0 (null when there is none). Any thread.
    const StateCacheEntry* FindStateEntry(int32_t key) const;

    // Installs a program with usable variants (taking a reference), else marks the state.
    void SetProgram(int32_t stage, Program* program);
    Program* GetProgram(int32_t stage) const { return m_Programs[stage]; }
    // One variant per stage for the context's keywords; on failure the error shader's variants,
    // with the shader queued for a support recheck or a reset. False when the choice failed.
    bool ChooseVariants(Shader* shader, const ShaderPassContext& context, SubProgram* outVariants[kPassStageCount]);
    bool IsBlendSupported() const;
    bool HasShadowVariants() const;

    ShaderFloatValue m_StencilRef;
    // Set (never cleared) by variant choices that render jobs make on workers.
    std::atomic<bool> m_HasUnusableProgram{false};
    std::vector<int32_t> m_ReadProperties;
    bool m_StateUsesUndeclaredProperties = false;
    ShaderFloatValue m_RTBlend[kTargetCount][kBlendValueCount];
    ShaderFloatValue m_AlphaToMask;
    bool m_SeparateMRTBlend = false;
    ShaderFloatValue m_ZWrite, m_ZTest, m_Culling, m_OffsetUnits, m_OffsetFactor, m_ZClip;
    ShaderFloatValue m_StencilReadMask, m_StencilWriteMask;
    ShaderFloatValue m_StencilOp[kStencilValueCount];
    ShaderFloatValue m_StencilOpFront[kStencilValueCount];
    ShaderFloatValue m_StencilOpBack[kStencilValueCount];
    int32_t m_LightModeIndex = 0;
    int32_t m_GpuProgramID = -1;

    std::vector<ShaderKeywordSet> GetUnsupportedKeywordSets();

  private:
    // The key's entry or null; the caller holds m_StateCacheLock.
    const StateCacheEntry* FindKeyLocked(int32_t key) const;
    void MergeUnsupportedFrom(Program& program);
    // The error shader's variants into the outputs.
    void UseErrorShaderVariants(SubProgram* outVariants[kPassStageCount]) const;

    // A deque keeps the entries where they are while others are appended; m_StateCacheLock guards
    // the container, not the entries.
    std::deque<StateCacheEntry> m_StateCache;
    mutable ReadWriteSpinLock m_StateCacheLock;
    Program* m_Programs[kPassStageCount] = {};
    std::vector<ShaderKeywordSet> m_UnsupportedKeywordSets;
    ReadWriteSpinLock m_UnsupportedLock;
};

// The material's state key: XXH32 over the first 4 bytes of each listed property's current float
// value (0 for an empty list).
uint32_t ComputeStatePropertiesHash(const std::vector<int32_t>& stateProperties, const ShaderPropertySheet* material,
                                    const ShaderPropertySheet* global);
} // namespace Qarn

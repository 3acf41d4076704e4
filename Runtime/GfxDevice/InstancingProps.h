#pragma once
// GPU instancing: the device's instancing capabilities, and the layout of one pass's per-instance
// arrays (the constant buffers of type 1 of the pass's programs). The render loops build a layout
// per pass on the main thread; the instanced drawing code sizes and fills buffers from it.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstdint>
#include <vector>

class GfxDevice;
class ShaderPropertySheet;

enum InstancingCapabilityFlags : uint32_t
{
    kInstancingEnabled = 1 << 0,
    // A buffer compiled with the placeholder array size 2 may hold as many instances as fit.
    kInstancingRuntimeCount = 1 << 1,
    // Instance counts round up to a multiple of 32 when buffers are resized.
    kInstancingRoundedCounts = 1 << 2,
    // Buffers are sized to the exact bytes (no 2048-byte steps).
    kInstancingExactSizes = 1 << 3,
};

// Reads the main device and the graphics capabilities; runs once they are complete.
void InitInstancingCapabilities();
uint32_t GetInstancingCapabilityFlags();
uint32_t GetMaxInstancingBufferSize();
bool IsInstancingEnabled();
bool UsesRoundedInstanceCounts();
// Clears bits 26 and 27 of a pass's variant word, then sets 26 for kind 1 (instancing) or 27 for
// kind 2 (procedural instancing).
uint64_t SetInstancingVariantBits(uint64_t variantWord, int32_t kind);

enum InstancingBuiltin : uint8_t
{
    kInstancingBuiltinLODFade = 0,
    kInstancingBuiltinSpriteFlip = 1,
    kInstancingBuiltinSpriteColor = 2,
    kInstancingBuiltinSHAr = 3,
    kInstancingBuiltinSHBr = 6,
    kInstancingBuiltinSHC = 9,
    kInstancingBuiltinProbesOcclusion = 10,
    kInstancingBuiltinLightmapST = 11,
    kInstancingBuiltinDynamicLightmapST = 12,
    kInstancingBuiltinObjectToWorld = 13,
    kInstancingBuiltinWorldToObject = 14,
    kInstancingBuiltinCount = 15,
    kInstancingBuiltinNone = 255,
};

struct InstancingBuiltinInfo
{
    const char* plainName;
    const char* arrayName;
    const char* typeName;
    // Rows filled together when they lie back to back; 0 for a row that heads no group.
    uint8_t groupSize;
};
const InstancingBuiltinInfo& GetInstancingBuiltinInfo(int32_t number);
// Name ids of the table, resolved at start-up (or on first use).
int32_t GetInstancingBuiltinPlainName(int32_t number);
int32_t GetInstancingBuiltinArrayName(int32_t number);

enum InstancedStorageClass : uint8_t
{
    kInstancedFloat = 0,
    kInstancedHalf = 1,
    kInstancedInt = 2,
};

enum InstancedShape : uint8_t
{
    kInstancedScalar = 0,
    kInstancedVector = 1,
    kInstancedMatrix = 2,
};

struct InstancedProperty
{
    // For a built-in, the plain name's id.
    uint32_t nameId;
    uint8_t bufferIndex;
    uint8_t builtin;
    // Bits 0-3 storage class, bits 4-5 shape.
    uint8_t format;
    uint8_t components;
    uint16_t offset;
    uint16_t stride;

    InstancedStorageClass StorageClass() const { return static_cast<InstancedStorageClass>(format & 0xF); }
    InstancedShape Shape() const { return static_cast<InstancedShape>((format >> 4) & 0x3); }
    uint32_t ComponentBytes() const { return StorageClass() == kInstancedHalf ? 2u : 4u; }
    // Offset plus the bytes of one instance's value.
    uint32_t End() const { return offset + components * ComponentBytes(); }
};

class InstancingProps
{
  public:
    struct PropertyClass
    {
        int32_t nameId;
        // 0, 1, 2: per-instance scalar, vector, matrix; 3: read outside per-instance buffers.
        uint32_t propertyClass;
    };
    static constexpr uint32_t kClassOutsideInstancing = 3;
    static constexpr uint32_t kNoInstanceLimit = 0xFFFFFFFFu;

    InstancingProps();

    void Reset();
    // One entry per shader stage, each null or the stage's parameters.
    void InitFromProgramParameters(const GpuProgramParameters* const programs[kShaderTypeCount]);
    bool IsPropertySheetCompatible(const ShaderPropertySheet& sheet) const;
    // Sizes the per-instance buffers for a draw of instanceCount (at least 1) instances and takes
    // one temporary block per buffer from the device. keys is the caller's working copy of the
    // buffer keys (start from GetBufferKeys()); with a run-time count their size halves follow
    // the draw, in steps of 2048 bytes unless the device sizes exactly. Main thread.
    void PrepareConstantBuffers(GfxDevice& device, void** blocks, uint64_t* keys, int32_t* sizes,
                                uint32_t instanceCount) const;

    // The new property's position, or -1 when nothing was added.
    int32_t AddProperty(int32_t nameId, uint32_t bufferIndex, int32_t type, int32_t rows, int32_t columns,
                        uint32_t stride, uint32_t offset);
    void Classify(int32_t propertyIndex);

    bool HasRuntimeCount() const { return m_RuntimeCount; }
    uint32_t GetMaxInstances() const { return m_MaxInstances; }
    uint32_t GetBuiltinMask() const { return m_BuiltinMask; }
    uint32_t GetCompleteGroups() const { return m_CompleteGroups; }
    const ShaderPropertySheet* GetDefaultSheet() const { return m_DefaultSheet; }
    void SetDefaultSheet(const ShaderPropertySheet* sheet) { m_DefaultSheet = sheet; }
    const std::vector<PropertyClass>& GetPropertyClasses() const { return m_PropertyClasses; }
    // The class of a name, or -1 when the layout does not know it.
    int32_t FindPropertyClass(int32_t nameId) const;
    const dynamic_array<uint64_t>& GetBufferKeys() const { return m_BufferKeys; }
    const dynamic_array<uint32_t>& GetLastPropertyPerBuffer() const { return m_LastProperty; }
    const dynamic_array<InstancedProperty>& GetProperties() const { return m_Properties; }

  private:
    bool m_RuntimeCount;
    uint32_t m_MaxInstances;
    uint32_t m_BuiltinMask;
    const ShaderPropertySheet* m_DefaultSheet;
    std::vector<PropertyClass> m_PropertyClasses;
    dynamic_array<uint64_t> m_BufferKeys;
    dynamic_array<uint32_t> m_LastProperty;
    dynamic_array<InstancedProperty> m_Properties;
    uint32_t m_CompleteGroups;

    uint32_t BufferIndexForKey(uint64_t key);
    void AddBufferProperties(const GpuProgramParameters::ConstantBuffer& buffer);
    void DetectCompleteGroups();
    void ComputeLastProperties();
};

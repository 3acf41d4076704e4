#pragma once
// Metal vertex and fragment programs: the shading-language source and entry-point name of one
// stage, compiled on demand into one function per attachment-remap variant. A vertex program also
// carries its blob's tessellation settings and owns the cache of render pipeline states keyed on
// it. Programs are made and used on the thread that runs the device; only the pipeline cache is
// read without a lock.
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/Metal/MTLPipelineState.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDoubleCache.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/metal/MetalPipeKey.h"

#include <string>
#include <unordered_map>

inline constexpr uint64_t kMetalNoRemapKey = 0x0123456701234567ull;
inline constexpr uint32_t kMetalProgramBlobMagic = 0xf00dcafe;
inline constexpr int32_t kMetalVertexProgramType = 23;
inline constexpr int32_t kMetalFragmentProgramType = 24;

// The header words of a program blob, as the program keeps them.
struct GpuProgramMetalHeader
{
    uint32_t magic = kMetalProgramBlobMagic;
    uint32_t entryNameOffset = 36;
    uint32_t version = 2;
    uint32_t sourceOffset = 0;
    uint32_t partitionMode = 0;
    uint32_t windingOrder = 0;
    uint32_t maxTessellationFactor = 0;
    uint32_t patchesPerThreadGroup = 0;
    uint32_t tessellationBufferBase = 0;
};
static_assert(sizeof(GpuProgramMetalHeader) == 36);

class GpuProgramMetal : public GpuProgram
{
  public:
    using PipelineCache = GfxDoubleCache<metal::PipeKey, MTLRenderPipelineState*, GfxGenericHash<metal::PipeKey>,
                                         MemCmpEqualTo<metal::PipeKey>, GfxDoubleCacheConcurrencyPolicy::LocklessGet>;

    GpuProgramMetal();
    ~GpuProgramMetal() override;

    // From a blob's entry point and source: stage from the type (23 vertex), the no-remap function
    // made at once; the not-supported flag when it cannot be.
    void CreateFromQarnSource(int32_t programType, const char* entryName, const char* source, size_t length);
    // The device's own programs: true when the no-remap function exists.
    bool CreateFromSource(int32_t stage, const char* source, size_t length, const char* entryName);

    // The function of an attachment-remap variant, compiled on first request; nil on failure (a
    // failed variant is compiled again at its next request).
    MTLFunction* GetFunction(uint64_t remapKey);
    MTLFunction* GetTessellationKernel() const { return m_TessellationKernel.get(); }
    // The render pipeline state of the key from this vertex program's cache, made on a miss; nil
    // when it cannot be made (and for ever after for that key).
    MTLRenderPipelineState* GetPipelineState(const metal::PipeKey& key);

    void SetHeader(const GpuProgramMetalHeader& header) { m_Header = header; }
    const GpuProgramMetalHeader& GetHeader() const { return m_Header; }
    int32_t GetProgramStage() const { return m_ProgramStage; }
    const std::string& GetSource() const { return m_Source; }
    const std::string& GetEntryName() const { return m_EntryName; }
    const std::string& GetLabel() const { return m_Label; }
    void SetLabel(const char* label) { m_Label = label != nullptr ? label : ""; }
    uint64_t GetTessellationStepFunction() const { return m_TessellationStepFunction; }
    uint32_t GetControlPointStride() const { return m_ControlPointStride; }
    uint32_t GetPatchStride() const { return m_PatchStride; }
    void SetTessellationStrides(uint32_t controlPointStride, uint32_t patchStride)
    {
        m_ControlPointStride = controlPointStride;
        m_PatchStride = patchStride;
    }
    void SetVertexChannels(int32_t mask, const int32_t* channelMap) { SetVertexInputs(mask, channelMap); }
    size_t GetCompiledVariantCount() const { return m_Functions.size(); }

  private:
    void AdjustTessellation(MTLLibrary& library, const MTLFunction& function);

    GpuProgramMetalHeader m_Header;
    uint64_t m_TessellationStepFunction = 0;
    uint32_t m_ControlPointStride = 0;
    uint32_t m_PatchStride = 0;
    std::string m_Source;
    std::string m_EntryName;
    std::string m_Label;
    std::unordered_map<uint64_t, MetalRef<MTLFunction>> m_Functions;
    MetalRef<MTLFunction> m_TessellationKernel;
    int32_t m_ProgramStage = 0;
    PipelineCache m_PipelineCache;
};

// The program of a serialized blob for program type 23 or 24 (the factory's Metal maker). A blob
// whose source offset is not inside it, a headed blob shorter than its header, or an entry name
// outside the blob or without its terminating NUL gives a program without source, whose every
// function lookup fails.
GpuProgram* MakeGpuProgramMetal(int32_t programType, const dynamic_array<uint8_t>& blob);

// A library of the source with fast math as given; a remap key other than the no-remap key puts
// the XLT_REMAP_I and XLT_REMAP_O defines in front. Compile messages go to the console followed by
// the source; a library that compiled with warnings is still returned.
MetalRef<MTLLibrary> CreateMetalLibraryFromSource(const char* source, size_t length, bool fastMath, uint64_t remapKey);
// The library's function of that name, or nil after "Metal: Failed to get shader entry point".
MetalRef<MTLFunction> GetMetalEntryPoint(MTLLibrary* library, const char* name);

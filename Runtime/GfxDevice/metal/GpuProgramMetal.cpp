/*
 * Turns a serialized blob into a Metal program and, on request, into shader functions and render
 * pipeline states. MakeGpuProgramMetal checks the offsets, stores the header and then compiles the
 * no-remap function; GetFunction compiles further variants and keeps the successful ones in a map.
 * A new vertex function with a patch type also completes the stored tessellation settings, so the
 * header must be in place before the first compile. Failures differ by kind: a failed function is
 * compiled again at its next request, while a failed pipeline key is remembered in the cache.
 */
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalRenderPipelines.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdio>
#include <cstring>

namespace
{
// Copies the bytes because `at` need not be aligned for a 32-bit load. There is no bounds check
// here, so the caller must know that four bytes follow.
uint32_t ReadBlobWord(const uint8_t* blob, size_t at)
{
    uint32_t word;
    std::memcpy(&word, blob + at, sizeof(word));
    return word;
}

// True when a NUL ends the text at `at` before `end`.
bool HasTerminatedText(const uint8_t* blob, size_t at, size_t end)
{
    // Testing `at < end` first keeps the unsigned `end - at` from wrapping when a blob names an
    // offset past its end.
    return at < end && std::memchr(blob + at, 0, end - at) != nullptr;
}

// Stored for keys whose state could not be made, so they are never made again: the cache takes a
// null value for one still being created. Never dereferenced.
MTLRenderPipelineState* FailedPipelineMarker()
{
    alignas(16) static char s_Marker;
    return reinterpret_cast<MTLRenderPipelineState*>(&s_Marker);
}

MTLDevice* CurrentMetalDevice() { return gGfxDeviceMetal != nullptr ? gGfxDeviceMetal->GetMetalDevice() : nullptr; }
} // namespace

GpuProgramMetal::GpuProgramMetal() { m_Implementation = 2; }

GpuProgramMetal::~GpuProgramMetal()
{
    m_PipelineCache.Clear(
        [](MTLRenderPipelineState* state)
        {
            // The cache holds the reference given up by Detach in GetPipelineState, so it is
            // released here; the marker is no Metal object and must be skipped.
            if (state != nullptr && state != FailedPipelineMarker())
                state->release();
        });
}

void GpuProgramMetal::CreateFromQarnSource(int32_t programType, const char* entryName, const char* source,
                                           size_t length)
{
    m_ProgramStage = programType == kMetalVertexProgramType ? kGpuProgramStageVertex : kGpuProgramStageFragment;
    m_Stage = m_ProgramStage;
    m_Source.assign(source, length);
    m_EntryName = entryName;
    if (GetFunction(kMetalNoRemapKey) == nullptr)
        m_NotSupported = true;
}

bool GpuProgramMetal::CreateFromSource(int32_t stage, const char* source, size_t length, const char* entryName)
{
    // The stage is kept as passed, while m_Stage is narrowed to vertex or fragment. Failure is
    // reported through the return value alone, not through m_NotSupported.
    m_ProgramStage = stage;
    m_Stage = stage == kGpuProgramStageVertex ? kGpuProgramStageVertex : kGpuProgramStageFragment;
    m_Source.assign(source, length);
    m_EntryName = entryName;
    return GetFunction(kMetalNoRemapKey) != nullptr;
}

MTLFunction* GpuProgramMetal::GetFunction(uint64_t remapKey)
{
    const auto found = m_Functions.find(remapKey);
    if (found != m_Functions.end())
        return found->second.get();
    // An empty name means the program was never given source, so the lookup ends before any
    // compile or console message.
    if (m_EntryName.empty())
        return nullptr;
    MetalRef<MTLLibrary> library = CreateMetalLibraryFromSource(m_Source.data(), m_Source.size(), true, remapKey);
    if (!library)
        return nullptr;
    MetalRef<MTLFunction> function = GetMetalEntryPoint(library.get(), m_EntryName.c_str());
    if (!function)
        return nullptr;
    // Taken before the move empties `function`; the map's reference then keeps the returned
    // pointer valid for the program's lifetime.
    MTLFunction* result = function.get();
    m_Functions.emplace(remapKey, std::move(function));
    if (m_ProgramStage == kGpuProgramStageVertex && GetGraphicsCaps().metal.tessellation &&
        result->patchType() != MTLPatchTypeNone)
        AdjustTessellation(*library, *result);
    return result;
}

void GpuProgramMetal::AdjustTessellation(MTLLibrary& library, const MTLFunction& function)
{
    // Only a zero is filled in, so a count from the blob wins. With 3 control points 32 / 3 gives
    // 10; without control points it stays 0, which also avoids dividing by zero.
    if (m_Header.patchesPerThreadGroup == 0)
    {
        const uint64_t controlPoints = function.patchControlPointCount();
        m_Header.patchesPerThreadGroup = controlPoints != 0 ? static_cast<uint32_t>(32 / controlPoints) : 0;
    }
    // Zero becomes 64 and an odd factor is rounded up, 7 to 8. The result is even, so running this
    // again for another remap variant changes nothing.
    if (m_Header.maxTessellationFactor == 0)
        m_Header.maxTessellationFactor = 64;
    else if ((m_Header.maxTessellationFactor & 1) != 0)
        ++m_Header.maxTessellationFactor;
    // Asked of the library directly rather than through GetMetalEntryPoint, because a source
    // without this kernel is acceptable and should not log an error.
    MetalRef<MTLFunction> kernel = library.newFunctionWithName("patchKernel");
    if (kernel)
    {
        m_TessellationStepFunction = 1;
        m_TessellationKernel = std::move(kernel);
    }
}

MTLRenderPipelineState* GpuProgramMetal::GetPipelineState(const metal::PipeKey& key)
{
    MTLRenderPipelineState* state = m_PipelineCache.Get(key,
                                                        [](const metal::PipeKey& missing)
                                                        {
                                                            MTLRenderPipelineState* made =
                                                                CreateRenderPipelineState(missing).Detach();
                                                            return made != nullptr ? made : FailedPipelineMarker();
                                                        });
    return state != FailedPipelineMarker() ? state : nullptr;
}

MetalRef<MTLLibrary> CreateMetalLibraryFromSource(const char* source, size_t length, bool fastMath, uint64_t remapKey)
{
    MTLDevice* device = CurrentMetalDevice();
    if (device == nullptr)
        return nullptr;
    MetalRef<MTLCompileOptions> options = MetalNew<MTLCompileOptions>();
    options->setFastMathEnabled(fastMath);
    // Stored text may hold a NUL; what follows it is not part of the source.
    const std::string text(source, strnlen(source, length));
    std::string full;
    if (remapKey == kMetalNoRemapKey)
        full = std::string(source, length);
    else
    {
        int entries[16];
        // Each entry is four bits, lowest first: the low half of the key fills entries 0 to 7, the
        // high half 8 to 15. A low half of 0x76543210 gives 0,1,2,3,4,5,6,7.
        for (int i = 0; i < 16; ++i)
            entries[i] = static_cast<int>((remapKey >> ((i < 8 ? 0 : 32) + 4 * (i % 8))) & 0xF);
        // Entries reach at most 15, so each define takes up to 45 characters and the pair with its
        // newline and NUL needs 92 bytes.
        char prefix[160];
        std::snprintf(prefix, sizeof(prefix),
                      "#define XLT_REMAP_I {%d,%d,%d,%d,%d,%d,%d,%d}\n#define XLT_REMAP_O {%d,%d,%d,%d,%d,%d,%d,%d}",
                      entries[0], entries[1], entries[2], entries[3], entries[4], entries[5], entries[6], entries[7],
                      entries[8], entries[9], entries[10], entries[11], entries[12], entries[13], entries[14],
                      entries[15]);
        full = std::string(prefix) + "\n" + text;
    }
    MetalRef<NSError> error;
    MetalRef<MTLLibrary> library = device->newLibraryWithSource(full, options.get(), error);
    if (error)
    {
        PrintToConsole("%s\n%s\n\n", error->localizedDescription().c_str(), error->localizedFailureReason().c_str());
        PrintMultilineToConsole(full.c_str());
    }
    return library;
}

MetalRef<MTLFunction> GetMetalEntryPoint(MTLLibrary* library, const char* name)
{
    MetalRef<MTLFunction> function = library != nullptr ? library->newFunctionWithName(name) : nullptr;
    if (!function)
        PrintToConsole("Metal: Failed to get shader entry point '%s'\n", name);
    return function;
}

GpuProgram* MakeGpuProgramMetal(int32_t programType, const dynamic_array<uint8_t>& blob)
{
    GpuProgramMetal* program = new GpuProgramMetal();
    const uint8_t* bytes = blob.data();
    const size_t size = blob.size();
    if (size < 4)
        return program;
    GpuProgramMetalHeader header;
    const uint32_t first = ReadBlobWord(bytes, 0);
    // Without the magic the first word is itself the source offset, and the name follows directly
    // at byte 4.
    if (first != kMetalProgramBlobMagic)
    {
        header.entryNameOffset = 4;
        header.version = 0;
        header.sourceOffset = first;
    }
    else
    {
        if (size < 36)
            return program;
        header.entryNameOffset = ReadBlobWord(bytes, 4);
        header.version = ReadBlobWord(bytes, 8);
        header.sourceOffset = ReadBlobWord(bytes, 12);
        header.partitionMode = ReadBlobWord(bytes, 16);
        header.windingOrder = ReadBlobWord(bytes, 20);
        header.maxTessellationFactor = ReadBlobWord(bytes, 24);
        header.patchesPerThreadGroup = ReadBlobWord(bytes, 28);
        // Word 32 counts only from version 2 on; older headed blobs get 0 whatever they store
        // there.
        header.tessellationBufferBase = header.version >= 2 ? ReadBlobWord(bytes, 32) : 0;
    }
    // Also guarantees that `size - header.sourceOffset` below is at least 1 and cannot wrap.
    if (header.sourceOffset >= size || !HasTerminatedText(bytes, header.entryNameOffset, size))
        return program;
    // Must come before the compile, which may fill in tessellation fields; set afterwards, the
    // blob's raw values would overwrite them.
    program->SetHeader(header);
    program->CreateFromQarnSource(programType, reinterpret_cast<const char*>(bytes + header.entryNameOffset),
                                  reinterpret_cast<const char*>(bytes + header.sourceOffset),
                                  size - header.sourceOffset);
    return program;
}

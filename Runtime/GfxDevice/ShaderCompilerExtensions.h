#pragma once
// What native shader-compiler extensions may take over: reserved keywords, program kinds and
// rendering events. Nothing in the engine loads such extensions, so the lists stay empty unless
// a caller adds entries; with empty lists every question answers no. Written while extensions
// are set up, read by the main thread and program creation afterwards; no lock.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class IVorunShaderCompilerExtPluginConfigure
{
  public:
    virtual ~IVorunShaderCompilerExtPluginConfigure() = default;
    virtual void ReserveKeywordName(const char* name) = 0;
    virtual void AddPrimaryMask(uint32_t bits) = 0;
    virtual void AddSecondaryMask(uint32_t bits) = 0;
};

// Maps a keyword name to its index in the global keyword table (255 when the table is full).
class VorunShaderCompilerExtPluginConfigure final : public IVorunShaderCompilerExtPluginConfigure
{
  public:
    // The name's index in the global keyword table (added there when new) becomes reserved.
    void ReserveKeywordName(const char* name) override;
    void AddPrimaryMask(uint32_t bits) override { m_PrimaryMask |= bits; }
    void AddSecondaryMask(uint32_t bits) override { m_SecondaryMask |= bits; }

    const uint64_t* GetReservedKeywords() const { return m_ReservedKeywords; }
    uint32_t GetPrimaryMask() const { return m_PrimaryMask; }
    uint32_t GetSecondaryMask() const { return m_SecondaryMask; }

  private:
    uint64_t m_ReservedKeywords[4] = {};
    uint32_t m_PrimaryMask = 0;
    uint32_t m_SecondaryMask = 0;
};

struct ExtensionEventEntry
{
    void* opaque;
    void (*eventCallback)(int32_t event, void* argument);
    uint32_t (*queryCallback)(int32_t query, int32_t mode);
};

struct ExtensionProgramEntry
{
    uint8_t reserved[16];
    uint32_t gpuProgramTypeMask;
    uint32_t variantKindMask;
};

using ExtensionEventList = dynamic_array<ExtensionEventEntry>;
using ExtensionProgramList = dynamic_array<ExtensionProgramEntry>;

// The lists and the configuration live from runtime start-up to runtime shutdown, which empties
// them: no callback of an earlier run outlives it.
ExtensionEventList& GetExtensionEventList();
ExtensionProgramList& GetExtensionProgramList();
// The runtime shutdown step.
void ReleaseShaderCompilerExtensions();
VorunShaderCompilerExtPluginConfigure& GetShaderCompilerExtPluginConfigure();

// A 256-bit keyword set as four words.
bool KeywordSetHasReservedKeyword(const uint64_t* keywordSet);
bool ExtensionHandlesVariantKind(uint32_t kind);
bool ExtensionHandlesGpuProgramType(uint32_t programType);
// The camera render loop brackets each stereo eye: the argument is the eye index.
inline constexpr int32_t kExtensionEventAfterEye = 0;
inline constexpr int32_t kExtensionEventBeforeEye = 1;
void NotifyExtensionEvent(int32_t event, void* argument);
// Mode 0: true when no callback answers bit 0; 1: true when any does; 2: notify only (false).
bool QueryExtensions(int32_t query, int32_t mode);

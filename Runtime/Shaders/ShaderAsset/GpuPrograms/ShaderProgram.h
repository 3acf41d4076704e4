#pragma once
// The compiled variants of one program stage of a pass and the choice of a variant for a keyword
// set: the best match over 256-bit sets, cached per program, GPU programs created on first use,
// and variants the device cannot run excluded. Variant look-ups may run on several recording
// threads; the unsupported sets are guarded by their locks, the cache by its lock while render
// jobs run beside each other, and the variant list changes only while one thread records (the
// material refresh and the retry of a failed choice).
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class GpuProgram;
class ShaderPropertySheet;

namespace Qarn
{
// One compiled variant of one stage.
class SubProgram
{
  public:
    static constexpr int32_t kBindingSlotCount = 12;

    // usedProperties receives the property ids the device reports when the program is created.
    SubProgram(const EngineString& shaderName, int32_t programType, std::vector<uint8_t> code,
               PropertyNameSet* usedProperties, const ShaderKeywordSet& keywords);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    // Creates the device program on first use. extensionClaims: a shader-compiler extension
    // handles this stage.
    void EnsureCreated(bool extensionClaims = false);
    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    // Hands the GPU program to the caller, who destroys it.
    GpuProgram* ReleaseGpuProgram() { return std::exchange(m_GpuProgram, nullptr); }
    // Creation was asked for (it may have given no program).
    bool WasCreationTried() const { return m_CreationTried; }
    // The program exists and the device can run it.
    bool IsGpuProgramSupported() const;

    GpuProgramParameters& GetParameters() { return *m_Parameters; }
    const GpuProgramParameters& GetParameters() const { return *m_Parameters; }
    int32_t GetChannels() const { return m_Channels; }
    void SetChannels(int32_t channels) { m_Channels = channels; }
    int32_t* GetBindingSlots() { return m_BindingSlots; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    int32_t GetProgramType() const { return m_ProgramType; }
    bool HasProgramData() const { return !m_ProgramData.empty(); }

  private:
    std::unique_ptr<GpuProgramParameters> m_Parameters;
    int32_t m_Channels = -1;
    GpuProgram* m_GpuProgram = nullptr;
    bool m_CreationTried = false;
    int32_t m_BindingSlots[kBindingSlotCount];
    ShaderKeywordSet m_Keywords;
    int32_t m_ProgramType;
    std::vector<uint8_t> m_ProgramData;
    EngineString m_ShaderName;
    PropertyNameSet* m_CreatedParameterIds;
};

enum VariantStatus : int32_t
{
    kVariantFound = 0,
    // The chosen variant cannot run on the device.
    kVariantUnsupported = 2,
};

// The variants of one stage; reference-counted, the pass state holds one reference.
class Program
{
  public:
    Program(int32_t expectedVariants, int32_t stage);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void AddRef() { ++m_RefCount; }
    // Destroys the program and its variants with the last reference.
    void Release();

    // A variant created for this program; one the device rejected is dropped with its set
    // remembered as unsupported.
    void AddVariant(std::unique_ptr<SubProgram> variant);
    SubProgram* FindVariant(const ShaderKeywordSet& requested, ShaderKeywordSet* unsupportedOut, VariantStatus& status);
    SubProgram* FindBestVariant(const ShaderKeywordSet& requested);
    void AddUnsupportedKeywordSet(const ShaderKeywordSet& set);
    void RemoveVariantsWithKeywordSets(const std::vector<ShaderKeywordSet>& sets);
    bool HasUsableVariants() const;
    // The variant at the index with its GPU program made.
    SubProgram* GetCreatedVariant(size_t index);
    // Copies of the unsupported sets under the read lock.
    std::vector<ShaderKeywordSet> GetUnsupportedKeywordSets();

    int32_t GetStage() const { return m_Stage; }
    int32_t GetGpuProgramID() const { return m_GpuProgramID; }
    void SetGpuProgramID(int32_t id);
    bool HasShadowVariants() const { return m_HasShadowVariants; }
    size_t GetVariantCount() const { return m_Variants.size(); }
    SubProgram* GetVariant(size_t index) const { return m_Variants[index].get(); }
    const std::vector<ShaderKeywordSet>& GetKeywordSets() const { return m_KeywordSets; }
    size_t GetCachedAnswerCount() const;

    // Through Release only.
    ~Program();

  private:
    // Creates v's program; an unsupported one marks the request (and v's own set when out is
    // given) unsupported and sets the status.
    void CheckVariant(SubProgram& variant, const ShaderKeywordSet& requested, ShaderKeywordSet* unsupportedOut,
                      VariantStatus& status);
    bool IsUnsupportedLocked(const ShaderKeywordSet& set) const;

    struct VariantCache;

    int32_t m_RefCount = 1;
    std::vector<std::unique_ptr<SubProgram>> m_Variants;
    std::vector<ShaderKeywordSet> m_KeywordSets;
    std::unique_ptr<VariantCache> m_VariantCache;
    std::vector<ShaderKeywordSet> m_UnsupportedKeywordSets;
    ReadWriteSpinLock m_UnsupportedLock;
    mutable Mutex m_VariantMutex;
    // Variants removed while render jobs ran beside each other.
    std::vector<std::unique_ptr<SubProgram>> m_RemovedVariants;
    int32_t m_GpuProgramID = -1;
    int32_t m_Stage;
    bool m_HasVariants = false;
    bool m_HasShadowVariants = false;
};

// The score of a variant with set V for the request R: shared keywords gain 1 each, keywords
// the request lacks cost 16 each.
int32_t ScoreVariant(const ShaderKeywordSet& variant, const ShaderKeywordSet& requested);
} // namespace Qarn

namespace Qarn
{
class Pass;
}

// Groups shadow-caster draws: XXH32 of the pass's address, the keywords and the parameter values
// that the sheet gives each stage's variant for those keywords. Finding the variants may create
// their GPU programs, so main thread.
uint32_t ComputeShadowCasterVariantHash(Qarn::Pass& shadowCasterPass, const ShaderKeywordSet& keywords,
                                        const ShaderPropertySheet& sheet);

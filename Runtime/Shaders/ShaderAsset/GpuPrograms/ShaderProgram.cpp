/*
 * Chooses the compiled variant that best fits a keyword set for one program stage, and makes its
 * GPU program on first use. FindVariant tries the last answer, then the hash table, then a scored
 * scan that skips sets marked unsupported; CheckVariant creates the scan's winner, and a rejected
 * one is not cached. The variant list and the keyword set list run in parallel, index for index,
 * so they must change together. Calls that can change a choice advance the variant choice epoch.
 * Discarded variants go to the graphics device, and a separate hash groups shadow-caster draws.
 */
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderCompilerExtensions.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <sparsehash/dense_hash_map>
#include <xxhash.h>

namespace Qarn
{
namespace
{
constexpr uint32_t kProgramHashSeed = 0x8f37154b;

struct KeywordSetHash
{
    size_t operator()(const ShaderKeywordSet& set) const
    {
        // Hashes the raw 32 bytes of the set (4 words of 8 bytes), so sets that compare equal must
        // also have equal words.
        return XXH32(set.GetWords(), 4 * sizeof(uint64_t), kProgramHashSeed);
    }
};

ShaderKeywordSet AllKeywords()
{
    ShaderKeywordSet set;
    for (int32_t i = 0; i < ShaderKeywordSet::kMaxKeywords; ++i)
        set.Enable(i);
    return set;
}

bool IsNullDevice() { return GetGfxDevice().GetRenderer() == kGfxRendererNull; }

// Held only when asked for.
class VariantLock
{
  public:
    // With take false the pointer stays null and both constructor and destructor do nothing, so a
    // caller can declare the lock unconditionally.
    VariantLock(Mutex& mutex, bool take) : m_Mutex(take ? &mutex : nullptr)
    {
        if (m_Mutex != nullptr)
            m_Mutex->Lock();
    }
    ~VariantLock()
    {
        if (m_Mutex != nullptr)
            m_Mutex->Unlock();
    }
    VariantLock(const VariantLock&) = delete;
    VariantLock& operator=(const VariantLock&) = delete;

  private:
    Mutex* m_Mutex;
};

bool HasShadowKeyword(const ShaderKeywordSet& set)
{
    return set.IsEnabled(kShaderKeywordShadowsDepth) || set.IsEnabled(kShaderKeywordShadowsScreen) ||
           set.IsEnabled(kShaderKeywordShadowsCube);
}
} // namespace

struct Program::VariantCache
{
    // At least 32 buckets, growing past half full and shrinking below a fifth, as the
    // hash table's defaults do.
    VariantCache() : table(32)
    {
        // A dense_hash_map needs one key value reserved for empty buckets, set before the first
        // insert. The set with every keyword on plays that part, so it must not be looked up or
        // stored as a request.
        table.set_empty_key(AllKeywords());
        table.min_load_factor(0.2f);
        table.max_load_factor(0.5f);
    }
    google::dense_hash_map<ShaderKeywordSet, SubProgram*, KeywordSetHash> table;
    // The last answer taken from the table, in front of it: a pass applied again and again asks
    // for the same set without hashing it.
    ShaderKeywordSet lastRequested;
    SubProgram* lastAnswer = nullptr;
    bool hasLast = false;
};

// Requested keywords that the variant lacks cost nothing, so an empty variant scores 0 for any
// request. One unrequested keyword cancels 16 shared ones: 3 shared and 1 extra give 3 - 16 = -13,
// which loses to the empty variant.
int32_t ScoreVariant(const ShaderKeywordSet& variant, const ShaderKeywordSet& requested)
{
    int32_t shared = 0;
    int32_t extra = 0;
    for (int32_t i = 0; i < 4; ++i)
    {
        const uint64_t v = variant.GetWords()[i];
        const uint64_t r = requested.GetWords()[i];
        shared += std::popcount(v & r);
        extra += std::popcount(v & ~r);
    }
    return shared - 16 * extra;
}

SubProgram::SubProgram(const EngineString& shaderName, int32_t programType, std::vector<uint8_t> code,
                       PropertyNameSet* usedProperties, const ShaderKeywordSet& keywords)
    : m_Parameters(std::make_unique<GpuProgramParameters>()), m_Keywords(keywords), m_ProgramType(programType),
      m_ProgramData(std::move(code)), m_ShaderName(shaderName, MemLabelId(kMemShader)),
      m_CreatedParameterIds(usedProperties)
{
    // The array has no initializer of its own; -1 marks a slot that no bind channel has filled.
    std::fill(std::begin(m_BindingSlots), std::end(m_BindingSlots), -1);
}

SubProgram::~SubProgram()
{
    // Null after ReleaseGpuProgram, so a program that was handed over is not destroyed a second
    // time here.
    if (m_GpuProgram != nullptr)
        GetGfxDevice().DestroyGpuProgram(m_GpuProgram);
}

bool SubProgram::IsGpuProgramSupported() const { return m_GpuProgram != nullptr && m_GpuProgram->IsSupported(); }

void SubProgram::EnsureCreated(bool extensionClaims)
{
    // Only an existing program ends the call early. If the device returned null before, the next
    // call tries again with the code and name that were kept.
    if (m_GpuProgram != nullptr)
        return;
    // Set before the device is asked, so that a null result still counts as tried; AddVariant
    // relies on this to tell a refused variant from one not yet created.
    m_CreationTried = true;
    GfxDevice& device = GetGfxDevice();
    dynamic_array<uint8_t> source{MemLabelId(kMemShader)};
    source.assign(m_ProgramData.data(), m_ProgramData.data() + m_ProgramData.size());
    GpuProgramCreationRecord record;
    PropertyNameSet reported;
    record.propertyNames = &reported;
    record.shaderName = &m_ShaderName;
    record.channelMask = m_Channels;
    std::copy(std::begin(m_BindingSlots), std::end(m_BindingSlots), record.channelMap);
    std::copy(m_Keywords.GetWords(), m_Keywords.GetWords() + 4, record.keywords);
    record.extensionHandlesProgram = extensionClaims;
    GpuProgram* program = device.CreateGpuProgram(m_ProgramType, source, record);
    if (program != nullptr && program->IsSupported())
        device.SetGpuProgramName(program, m_ShaderName.c_str());
    // The pointer was null on entry, so a value here was set while the device call ran. That
    // program may already be in use, so it stays and the new one is destroyed.
    if (m_GpuProgram != nullptr)
    {
        if (program != nullptr)
            device.DestroyGpuProgram(program);
        return;
    }
    m_GpuProgram = program;
    // The set belongs to the caller and may be null. Since creation can wait until the first
    // look-up, the set has to live that long.
    if (m_CreatedParameterIds != nullptr)
    {
        for (const int32_t id : reported)
            InsertPropertyName(*m_CreatedParameterIds, id);
    }
    // Parameters supplied by the device replace the whole table, including what was filled in
    // earlier, so references from GetParameters do not survive this step. The record's pointer is
    // cleared because the variant owns the table now.
    if (record.parameters != nullptr)
    {
        m_Parameters.reset(record.parameters);
        record.parameters = nullptr;
    }
    // A mask of -1 means that none is known, and the variant's present value is kept.
    if (record.channelMask != -1)
        m_Channels = record.channelMask;
    // The code and name serve only creation, so they are freed once a program exists, even an
    // unsupported one. After a null result they stay for the next attempt.
    if (m_GpuProgram != nullptr)
    {
        m_ProgramData = std::vector<uint8_t>();
        m_ShaderName = EngineString();
    }
}

Program::Program(int32_t expectedVariants, int32_t stage)
    : m_VariantCache(std::make_unique<VariantCache>()), m_Stage(stage)
{
    // A negative count is raised to 0 first; cast directly, -1 would become the largest size_t and
    // the reserve would throw.
    m_Variants.reserve(static_cast<size_t>(std::max(expectedVariants, 0)));
    m_KeywordSets.reserve(static_cast<size_t>(std::max(expectedVariants, 0)));
}

namespace
{
// How every device frees the sub-programs it is handed: the GPU program on that device first.
void DestroySubProgramWithGpuProgram(GfxDevice& device, SubProgram* subProgram)
{
    // Taking the program out first leaves the destructor nothing to destroy, so the GPU program is
    // freed on the device passed in and just once.
    if (GpuProgram* program = subProgram->ReleaseGpuProgram())
        device.DestroyGpuProgram(program);
    delete subProgram;
}
// Initializing this constant installs the function during static initialization; the comma
// expression merely supplies the value true.
[[maybe_unused]] const bool g_SubProgramDestroyerInstalled =
    (SetSubProgramDestroyer(&DestroySubProgramWithGpuProgram), true);

// A variant the program lets go goes through the device, after the commands already sent that
// may still read its parameters.
void DestroyVariant(std::unique_ptr<SubProgram>& variant)
{
    if (!variant)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DestroySubProgram(variant.release());
    else
        variant.reset();
}
} // namespace

Program::~Program()
{
    for (std::unique_ptr<SubProgram>& variant : m_Variants)
        DestroyVariant(variant);
    for (std::unique_ptr<SubProgram>& variant : m_RemovedVariants)
        DestroyVariant(variant);
}

void Program::Release()
{
    // The count starts at 1 for the creator. It is a plain integer, so AddRef and Release must not
    // run on two threads at once.
    if (--m_RefCount > 0)
        return;
    Program* self = this;
    VORUN_DELETE(self, kMemShader);
}

// Null answers are entries too and are counted; the last answer kept in front of the table is not
// counted separately.
size_t Program::GetCachedAnswerCount() const { return m_VariantCache->table.size(); }

// An id other than -1 makes FindVariant search and cache even when the program has no variants.
void Program::SetGpuProgramID(int32_t id)
{
    AdvanceVariantChoiceEpoch();
    m_GpuProgramID = id;
}

void Program::AddVariant(std::unique_ptr<SubProgram> variant)
{
    AdvanceVariantChoiceEpoch();
    // Set even if the variant is then rejected, which is why HasUsableVariants also looks at the
    // list itself.
    m_HasVariants = true;
    // A variant not yet created is accepted unchecked and judged by CheckVariant at its first
    // look-up. On the null device everything is kept. Cached answers are not dropped here, so a
    // set looked up earlier keeps its old answer.
    if (!variant->WasCreationTried() || variant->IsGpuProgramSupported() || IsNullDevice())
    {
        if (HasShadowKeyword(variant->GetKeywords()))
            m_HasShadowVariants = true;
        m_KeywordSets.push_back(variant->GetKeywords());
        m_Variants.push_back(std::move(variant));
        return;
    }
    // Must come before the variant is destroyed, because the keyword set is a reference into it.
    AddUnsupportedKeywordSet(variant->GetKeywords());
    DestroyVariant(variant);
}

// The caller already holds m_UnsupportedLock, for reading in FindBestVariant and for writing in
// AddUnsupportedKeywordSet, so the lock is not taken here.
bool Program::IsUnsupportedLocked(const ShaderKeywordSet& set) const
{
    return std::find(m_UnsupportedKeywordSets.begin(), m_UnsupportedKeywordSets.end(), set) !=
           m_UnsupportedKeywordSets.end();
}

// Any supported variant beats none, even with a negative score: if {D} is the only variant, an
// empty request scores -16 and still gets it. Null means that the list is empty or all its sets
// are excluded. Nothing is created or cached here.
SubProgram* Program::FindBestVariant(const ShaderKeywordSet& requested)
{
    ReadWriteSpinLock::AutoReadLock lock(m_UnsupportedLock);
    int32_t best = -1;
    int32_t bestScore = 0;
    for (size_t i = 0; i < m_KeywordSets.size(); ++i)
    {
        const int32_t score = ScoreVariant(m_KeywordSets[i], requested);
        // A tie keeps the earlier variant. Testing the score first also spares the search of the
        // unsupported list for variants that cannot win.
        if (best != -1 && score <= bestScore)
            continue;
        if (IsUnsupportedLocked(m_KeywordSets[i]))
            continue;
        best = static_cast<int32_t>(i);
        bestScore = score;
    }
    return best == -1 ? nullptr : m_Variants[static_cast<size_t>(best)].get();
}

void Program::AddUnsupportedKeywordSet(const ShaderKeywordSet& set)
{
    AdvanceVariantChoiceEpoch();
    ReadWriteSpinLock::AutoWriteLock lock(m_UnsupportedLock);
    // Test and insertion share one write lock, so two threads that report the same set leave a
    // single entry.
    if (!IsUnsupportedLocked(set))
        m_UnsupportedKeywordSets.push_back(set);
}

std::vector<ShaderKeywordSet> Program::GetUnsupportedKeywordSets()
{
    ReadWriteSpinLock::AutoReadLock lock(m_UnsupportedLock);
    return m_UnsupportedKeywordSets;
}

void Program::CheckVariant(SubProgram& variant, const ShaderKeywordSet& requested, ShaderKeywordSet* unsupportedOut,
                           VariantStatus& status)
{
    variant.EnsureCreated(ExtensionHandlesVariantKind(static_cast<uint32_t>(m_Stage)));
    if (variant.IsGpuProgramSupported() || IsNullDevice())
        return;
    // FindBestVariant excludes by a variant's own set, so recording the request alone rules this
    // variant out only if both sets are equal. With unsupportedOut given, the variant's own set is
    // recorded as well.
    AddUnsupportedKeywordSet(requested);
    if (unsupportedOut != nullptr)
    {
        AddUnsupportedKeywordSet(variant.GetKeywords());
        *unsupportedOut = variant.GetKeywords();
    }
    status = kVariantUnsupported;
}

SubProgram* Program::FindVariant(const ShaderKeywordSet& requested, ShaderKeywordSet* unsupportedOut,
                                 VariantStatus& status)
{
    // Render jobs beside each other share the cache and create variants on first use: they take
    // turns; the main thread alone needs no lock.
    const VariantLock lock(m_VariantMutex, IsInParallelRenderJob());
    status = kVariantFound;
    // This null is not cached.
    if (m_GpuProgramID == -1 && m_Variants.empty())
        return nullptr;
    VariantCache& cache = *m_VariantCache;
    const bool extension = ExtensionHandlesVariantKind(static_cast<uint32_t>(m_Stage));
    // Skipped when an extension handles the stage, because the answer must then pass the reserved
    // keyword test below.
    if (cache.hasLast && !extension && cache.lastRequested == requested)
        return cache.lastAnswer;
    auto& table = cache.table;
    const auto cached = table.find(requested);
    if (cached != table.end())
    {
        // For an extension stage, a request with a reserved keyword accepts a cached answer only
        // if that variant has a reserved keyword too; otherwise the choice is made afresh.
        const bool claimed = extension && KeywordSetHasReservedKeyword(requested.GetWords());
        if (!claimed ||
            (cached->second != nullptr && KeywordSetHasReservedKeyword(cached->second->GetKeywords().GetWords())))
        {
            cache.lastRequested = requested;
            cache.lastAnswer = cached->second;
            cache.hasLast = true;
            return cached->second;
        }
    }
    SubProgram* variant = FindBestVariant(requested);
    if (variant != nullptr)
    {
        CheckVariant(*variant, requested, unsupportedOut, status);
        // The rejected variant is returned with its status but not cached, so the next look-up
        // scans again with the new exclusions.
        if (status == kVariantUnsupported)
            return variant;
    }
    // Reached with a matching last request only on extension stages. The table entry is about to
    // be replaced, so the copy in front of it must go.
    if (cache.hasLast && cache.lastRequested == requested)
        cache.hasLast = false;
    AdvanceVariantChoiceEpoch();
    // Inserts or overwrites; a null choice is stored as well and saves the next scan.
    table[requested] = variant;
    return variant;
}

void Program::RemoveVariantsWithKeywordSets(const std::vector<ShaderKeywordSet>& sets)
{
    // Other render jobs may still bind a variant they chose: the removed ones live on with the
    // program.
    const bool parallel = IsInParallelRenderJob();
    const VariantLock lock(m_VariantMutex, parallel);
    AdvanceVariantChoiceEpoch();
    // Cached answers are raw pointers to variants, so the whole cache, last answer included, is
    // dropped before any variant goes.
    m_VariantCache = std::make_unique<VariantCache>();
    for (const ShaderKeywordSet& set : sets)
    {
        for (size_t i = 0; i < m_KeywordSets.size();)
        {
            if (m_KeywordSets[i] != set)
            {
                ++i;
                continue;
            }
            if (parallel)
                m_RemovedVariants.push_back(std::move(m_Variants[i]));
            else
                DestroyVariant(m_Variants[i]);
            // The last entry fills the gap in both lists and i stays put, so the moved entry is
            // tested next: removing A from [A, B, C] gives [C, B]. The order changes, and with it
            // which variant wins a tie.
            m_Variants[i] = std::move(m_Variants.back());
            m_KeywordSets[i] = m_KeywordSets.back();
            m_Variants.pop_back();
            m_KeywordSets.pop_back();
        }
    }
}

bool Program::HasUsableVariants() const
{
    const VariantLock lock(m_VariantMutex, IsInParallelRenderJob());
    return m_HasVariants && !m_Variants.empty();
}

SubProgram* Program::GetCreatedVariant(size_t index)
{
    const VariantLock lock(m_VariantMutex, IsInParallelRenderJob());
    // Uses the default of no extension claim. The index is not checked, and the returned variant
    // may still have no supported GPU program.
    m_Variants[index]->EnsureCreated();
    return m_Variants[index].get();
}
} // namespace Qarn

uint32_t ComputeShadowCasterVariantHash(Qarn::Pass& shadowCasterPass, const ShaderKeywordSet& keywords,
                                        const ShaderPropertySheet& sheet)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    const Qarn::Pass* address = &shadowCasterPass;
    // 40 bytes: 8 for the address and 32 for the keywords. Widening the address to 64 bits keeps
    // this layout with 32-bit pointers. As the address takes part, hashes are comparable only
    // within one run and while the pass exists.
    uint8_t prefix[sizeof(uint64_t) + 4 * sizeof(uint64_t)] = {};
    const uint64_t addressWord = reinterpret_cast<uintptr_t>(address);
    std::memcpy(prefix, &addressWord, sizeof(addressWord));
    std::memcpy(prefix + sizeof(addressWord), keywords.GetWords(), 4 * sizeof(uint64_t));
    bytes.assign(prefix, prefix + sizeof(prefix));
    for (int32_t stage = 0; stage < Qarn::kPassStageCount; ++stage)
    {
        Qarn::Program* program = shadowCasterPass.m_State.GetProgram(stage);
        if (program == nullptr)
            continue;
        // The status is not read afterwards, so an unsupported variant still contributes its
        // parameter values.
        Qarn::VariantStatus status = Qarn::kVariantFound;
        if (const Qarn::SubProgram* variant = program->FindVariant(keywords, nullptr, status))
            variant->GetParameters().PrepareValues(sheet, bytes);
    }
    return XXH32(bytes.data(), bytes.size(), Qarn::kShaderHashSeed);
}

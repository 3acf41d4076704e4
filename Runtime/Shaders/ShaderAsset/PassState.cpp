/*
 * Turns the numbers of a pass's render state into device state objects and picks one shader
 * variant per stage. CollectStateProperties lists the properties the state reads,
 * ComputeStatePropertiesHash turns their current values into a key, PrepareStateForKey builds the
 * entry of that key and FindStateEntry looks it up later. ChooseVariants asks each stage's program
 * for the requested keywords, spreads rejections to the other programs and falls back to the error
 * shader. The state cache and the list of unsupported keyword sets each have their own lock.
 */
#include "Runtime/Shaders/ShaderAsset/PassState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderValueLookup.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <xxhash.h>

namespace Qarn
{
namespace
{
constexpr uint32_t kShaderHashSeed = 0x8f37154b;

// Turns away -1, the mark of a constant, and other negative ids, and also ids with bit 30 set,
// which start at 0x40000000.
bool IsPlainPropertyId(int32_t id) { return id >= 0 && id <= 0x3FFFFFFF; }

// Truncation toward zero, clamped into [low, high]; NaN gives low.
uint8_t ClampedCode(float value, int32_t low, int32_t high)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // returns here and never reaches the integer cast, where its result would be undefined.
    if (!(value > static_cast<float>(low)))
        return static_cast<uint8_t>(low);
    // Large values leave before the cast too, so the cast only sees values between low and high.
    // With a range of 0 to 8, 4.9 becomes 4 and 8.5 becomes 8.
    if (value >= static_cast<float>(high))
        return static_cast<uint8_t>(high);
    return static_cast<uint8_t>(static_cast<int32_t>(value));
}

int32_t TruncatedInt(float value) { return SaturatingTruncate(value); }

bool IsDefaultStencilOp(const ShaderFloatValue (&op)[kStencilValueCount])
{
    // A number bound to a property is never default, even when the property currently holds the
    // same value, because IsConstant demands name -1.
    return op[kStencilComparison].IsConstant(8.0f) && op[kStencilPass].IsConstant(0.0f) &&
           op[kStencilFail].IsConstant(0.0f) && op[kStencilDepthFail].IsConstant(0.0f);
}

std::atomic<uint64_t> g_VariantChoiceEpoch{1};
} // namespace

// A thread that reads a new epoch here also sees what the advancing thread wrote before its
// advance; that is what the acquire and release orders provide.
uint64_t GetVariantChoiceEpoch() { return g_VariantChoiceEpoch.load(std::memory_order_acquire); }

void AdvanceVariantChoiceEpoch() { g_VariantChoiceEpoch.fetch_add(1, std::memory_order_acq_rel); }

float ShaderFloatValue::Resolve(const ShaderPropertySheet* material, const ShaderPropertySheet* global) const
{
    if (name.index == -1)
        return value;
    // The index alone is passed on, and the lookup's four bytes are copied out without a check, so
    // the lookup has to give a readable address even when neither sheet holds the property.
    const ShaderValueLookupResult found = GetFloatValue(material, global, name.index);
    float result = 0.0f;
    std::memcpy(&result, found.value, sizeof(float));
    return result;
}

// Sets the numbers whose default is not 0. The comparisons of 8 must agree with
// IsDefaultStencilOp: if one side changed alone, an untouched state would be built with stencil
// enabled.
PassState::PassState()
{
    for (auto& target : m_RTBlend)
    {
        target[kBlendColorMask].value = 15.0f;
        target[kBlendSrc].value = 1.0f;
        target[kBlendSrcAlpha].value = 1.0f;
    }
    m_ZClip.value = 1.0f;
    m_StencilReadMask.value = 255.0f;
    m_StencilWriteMask.value = 255.0f;
    m_StencilOp[kStencilComparison].value = 8.0f;
    m_StencilOpFront[kStencilComparison].value = 8.0f;
    m_StencilOpBack[kStencilComparison].value = 8.0f;
}

PassState::~PassState()
{
    // Gives back the references SetProgram took. The device states in the cache are not released
    // here.
    for (Program*& program : m_Programs)
    {
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

// Starts the pass's own list afresh but only appends to the shader's list, so several passes can
// add to it in turn. The order of that list matters, since the state key hashes the values in list
// order. m_StencilRef is not visited: BuildDeviceStates does not read it, so it need not alter the
// key.
void PassState::CollectStateProperties(const ShaderPropertySheet* defaults, std::vector<int32_t>& shaderStateProperties)
{
    m_ReadProperties.clear();
    m_StateUsesUndeclaredProperties = false;
    auto visit = [&](const ShaderFloatValue& number)
    {
        const int32_t id = number.name.index;
        if (!IsPlainPropertyId(id))
            return;
        if (std::find(m_ReadProperties.begin(), m_ReadProperties.end(), id) == m_ReadProperties.end())
            m_ReadProperties.push_back(id);
        // With no defaults sheet, the first property found already sets the flag.
        if (defaults == nullptr || !defaults->HasProperty(number.name))
            m_StateUsesUndeclaredProperties = true;
    };
    // Must cover the same targets as BuildDeviceStates. A property read there but not listed here
    // could change without changing the key, and a stale entry would be found.
    const int32_t targets = m_SeparateMRTBlend ? kTargetCount : 1;
    for (int32_t t = 0; t < targets; ++t)
    {
        for (const int32_t i :
             {kBlendSrc, kBlendDst, kBlendSrcAlpha, kBlendDstAlpha, kBlendColorMask, kBlendOp, kBlendOpAlpha})
            visit(m_RTBlend[t][i]);
    }
    for (const ShaderFloatValue* number : {&m_AlphaToMask, &m_ZWrite, &m_ZTest, &m_Culling, &m_OffsetUnits,
                                           &m_OffsetFactor, &m_ZClip, &m_StencilReadMask, &m_StencilWriteMask})
        visit(*number);
    for (const auto* op : {&m_StencilOp, &m_StencilOpFront, &m_StencilOpBack})
    {
        for (const ShaderFloatValue& number : *op)
            visit(number);
    }
    for (const int32_t id : m_ReadProperties)
    {
        if (std::find(shaderStateProperties.begin(), shaderStateProperties.end(), id) == shaderStateProperties.end())
            shaderStateProperties.push_back(id);
    }
}

// Resolves each number against the two sheets and forces it into the range its device field takes,
// so odd material values still give a usable description. Fills the four state pointers of the
// entry and leaves its key to the caller.
void PassState::BuildDeviceStates(GfxDevice& device, const ShaderPropertySheet* material,
                                  const ShaderPropertySheet* global, StateCacheEntry& entry) const
{
    auto value = [&](const ShaderFloatValue& number) { return number.Resolve(material, global); };

    GfxBlendState blend{};
    // Without separate blending the loop below writes target 0 only, and targets 1 to 7 keep these
    // values.
    for (GfxBlendTarget& target : blend.targets)
        target = GfxBlendTarget{15, 1, 0, 1, 0, 0, 0, 0};
    const int32_t targets = m_SeparateMRTBlend ? kTargetCount : 1;
    for (int32_t t = 0; t < targets; ++t)
    {
        const ShaderFloatValue* record = m_RTBlend[t];
        GfxBlendTarget& target = blend.targets[t];
        // Example: a source factor of 12.7 is cut to 10 and a destination factor of -3 is raised
        // to 0.
        target.writeMask = ClampedCode(value(record[kBlendColorMask]), 0, 15);
        target.srcBlend = ClampedCode(value(record[kBlendSrc]), 0, 10);
        target.dstBlend = ClampedCode(value(record[kBlendDst]), 0, 10);
        target.srcBlendAlpha = ClampedCode(value(record[kBlendSrcAlpha]), 0, 10);
        target.dstBlendAlpha = ClampedCode(value(record[kBlendDstAlpha]), 0, 10);
        target.blendOp = ClampedCode(value(record[kBlendOp]), 0, 35);
        target.blendOpAlpha = ClampedCode(value(record[kBlendOpAlpha]), 0, 35);
    }
    blend.separateMRTBlend = m_SeparateMRTBlend ? 1 : 0;
    // The alpha-to-mask flag rides in the byte after the per-target flag.
    blend.reserved[0] = value(m_AlphaToMask) != 0.0f ? 1 : 0;

    GfxDepthState depth{};
    // Anything but 0 switches depth writing on, so 0.5 does. The depth clip flag further down is
    // truncated instead, and 0.5 leaves it off.
    depth.depthWrite = value(m_ZWrite) != 0.0f ? 1 : 0;
    depth.depthFunc = ClampedCode(value(m_ZTest), 0, 8);

    GfxRasterState raster{};
    raster.cullMode = ClampedCode(value(m_Culling), 0, 2);
    // The bias is a signed quantity, not a code, so it is truncated without a range: -2.5 becomes
    // -2.
    raster.depthBias = TruncatedInt(value(m_OffsetUnits));
    raster.slopeScaledDepthBias = value(m_OffsetFactor);
    raster.depthClip = ClampedCode(value(m_ZClip), 0, 1);

    GfxStencilState stencil{};
    // The masks wrap instead of clamping: 300 is 0x12C and keeps 0x2C, which is 44, and -1 gives
    // 255.
    stencil.readMask = static_cast<uint8_t>(TruncatedInt(value(m_StencilReadMask)));
    stencil.writeMask = static_cast<uint8_t>(TruncatedInt(value(m_StencilWriteMask)));
    stencil.stencilFuncFront = stencil.stencilFuncBack = 8;
    const ShaderFloatValue(*front)[kStencilValueCount] = &m_StencilOpFront;
    const ShaderFloatValue(*back)[kStencilValueCount] = &m_StencilOpBack;
    // A generic operation that is not default replaces the record of the faces the cull mode
    // leaves: the back one for mode 1, both for 0, the front one for 2. The other face keeps its
    // own record. The mode is compared after clamping, so a value of 7 acts as 2.
    if (!IsDefaultStencilOp(m_StencilOp))
    {
        if (raster.cullMode == 1)
            back = &m_StencilOp;
        else if (raster.cullMode == 0)
            front = back = &m_StencilOp;
        else
            front = &m_StencilOp;
    }
    auto fill = [&](const ShaderFloatValue(&op)[kStencilValueCount], uint8_t& comparison, uint8_t& pass, uint8_t& fail,
                    uint8_t& depthFail)
    {
        // A default record leaves its face at comparison 8 with zero operations. One face with
        // another record is enough to enable stencil for the whole state.
        if (IsDefaultStencilOp(op))
            return;
        comparison = ClampedCode(value(op[kStencilComparison]), 0, 8);
        pass = ClampedCode(value(op[kStencilPass]), 0, 7);
        fail = ClampedCode(value(op[kStencilFail]), 0, 7);
        depthFail = ClampedCode(value(op[kStencilDepthFail]), 0, 7);
        stencil.stencilEnable = 1;
    };
    fill(*front, stencil.stencilFuncFront, stencil.stencilPassOpFront, stencil.stencilFailOpFront,
         stencil.stencilZFailOpFront);
    fill(*back, stencil.stencilFuncBack, stencil.stencilPassOpBack, stencil.stencilFailOpBack,
         stencil.stencilZFailOpBack);

    entry.blend = device.CreateBlendState(blend);
    entry.depth = device.CreateDepthState(depth);
    entry.raster = device.CreateRasterState(raster);
    entry.stencil = device.CreateStencilState(stencil);
}

// Returns true only to the caller whose entry was added. The first entry added also becomes the
// fallback of FindStateEntry and the one IsBlendSupported examines.
bool PassState::PrepareStateForKey(int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    {
        ReadWriteSpinLock::AutoReadLock lock(m_StateCacheLock);
        if (FindKeyLocked(key) != nullptr)
            return false;
    }
    // Built outside the lock: the device may take its own.
    StateCacheEntry entry;
    BuildDeviceStates(GetGfxDevice(), material, global, entry);
    entry.key = key;
    ReadWriteSpinLock::AutoWriteLock lock(m_StateCacheLock);
    // Another thread may have added the key while this one was building. Without the second look
    // two threads that both missed key 5 would each append an entry for it.
    if (FindKeyLocked(key) != nullptr)
        return false;
    m_StateCache.push_back(entry);
    return true;
}

const StateCacheEntry* PassState::FindKeyLocked(int32_t key) const
{
    for (const StateCacheEntry& entry : m_StateCache)
    {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

const StateCacheEntry* PassState::FindStateEntry(int32_t key) const
{
    ReadWriteSpinLock::AutoReadLock lock(m_StateCacheLock);
    if (const StateCacheEntry* entry = FindKeyLocked(key))
        return entry;
    // The entry returned here belongs to another key, so a caller that needs an exact match has to
    // compare the key itself.
    return m_StateCache.empty() ? nullptr : &m_StateCache[0];
}

void PassState::MergeUnsupportedFrom(Program& program)
{
    // Fetched before the lock is taken, so no call into the program happens while
    // m_UnsupportedLock is held. Repeated merges may append the same set again; ChooseVariants
    // drops duplicates when it gathers the sets to remove.
    const std::vector<ShaderKeywordSet> sets = program.GetUnsupportedKeywordSets();
    ReadWriteSpinLock::AutoWriteLock lock(m_UnsupportedLock);
    m_UnsupportedKeywordSets.insert(m_UnsupportedKeywordSets.end(), sets.begin(), sets.end());
}

std::vector<ShaderKeywordSet> PassState::GetUnsupportedKeywordSets()
{
    ReadWriteSpinLock::AutoReadLock lock(m_UnsupportedLock);
    // Returns a copy made under the lock, which the caller can walk while other threads merge.
    return m_UnsupportedKeywordSets;
}

void PassState::SetProgram(int32_t stage, Program* program)
{
    AdvanceVariantChoiceEpoch();
    if (program == nullptr || !program->HasUsableVariants())
    {
        // The slot keeps whatever program it had. The mark makes IsBlendSupported answer false
        // from now on.
        m_HasUnusableProgram = true;
        return;
    }
    MergeUnsupportedFrom(*program);
    if (m_Programs[stage] != nullptr)
        m_Programs[stage]->Release();
    m_Programs[stage] = program;
    program->AddRef();
}

bool PassState::HasShadowVariants() const
{
    for (const Program* program : m_Programs)
    {
        if (program != nullptr && program->HasShadowVariants())
            return true;
    }
    return false;
}

// Judges the blend description of the first cached entry against the device's capabilities. Until
// an entry exists there is nothing to judge and the answer is true, unless a program was marked
// unusable.
bool PassState::IsBlendSupported() const
{
    if (m_HasUnusableProgram)
        return false;
    const DeviceBlendState* first = nullptr;
    {
        ReadWriteSpinLock::AutoReadLock lock(m_StateCacheLock);
        if (!m_StateCache.empty())
            first = m_StateCache[0].blend;
    }
    if (first == nullptr)
        return true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GfxBlendState& blend = first->sourceState;
    if (blend.separateMRTBlend != 0 && !caps.hasPerTargetBlend)
        return false;
    const int32_t targets = blend.separateMRTBlend != 0 ? kTargetCount : 1;
    for (int32_t t = 0; t < targets; ++t)
    {
        const int32_t op = blend.targets[t].blendOp;
        const int32_t opAlpha = blend.targets[t].blendOpAlpha;
        const bool advanced = op >= 21 && op <= 35;
        const bool advancedAlpha = opAlpha >= 21 && opAlpha <= 35;
        if (((op >= 3 && op <= 4) || (opAlpha >= 3 && opAlpha <= 4)) && !caps.hasBlendMinMax)
            return false;
        // No device of this engine offers logical blend operations.
        if (op >= 5 && op <= 20)
            return false;
        // Advanced operations need equal colour and alpha operations: 21 with an alpha operation
        // of 0 is refused even where the device has the capability.
        if (advanced && (!caps.hasAdvancedBlend || opAlpha != op))
            return false;
        // The reverse mix, such as operation 0 with an alpha operation of 21, is refused as well.
        if (!advanced && advancedAlpha && opAlpha != op)
            return false;
    }
    return true;
}

void PassState::UseErrorShaderVariants(SubProgram* outVariants[kPassStageCount]) const
{
    // Cleared first, so each early return below leaves nulls and not the rejected variants.
    for (int32_t stage = 0; stage < kPassStageCount; ++stage)
        outVariants[stage] = nullptr;
    Shader* errorShader = Shader::GetErrorShader();
    const RuntimeShader* runtime = errorShader != nullptr ? errorShader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->m_SubShaders.empty())
        return;
    // The index may lie outside the list, such as below 0; the clamp then picks the nearest end.
    // The emptiness test above keeps the upper bound from falling to -1.
    const int32_t active =
        std::clamp<int32_t>(runtime->m_ActiveSubShaderIndex, 0, static_cast<int32_t>(runtime->m_SubShaders.size()) - 1);
    const SubShader* sub = runtime->m_SubShaders[static_cast<size_t>(active)];
    if (sub->m_Passes.empty())
        return;
    const PassState& state = sub->m_Passes[0]->m_State;
    for (int32_t stage = 0; stage < kPassStageCount; ++stage)
    {
        Program* program = state.m_Programs[stage];
        if (program == nullptr || program->GetVariantCount() == 0)
            continue;
        // Takes the first variant without matching keywords, since the request has already failed.
        outVariants[stage] = program->GetCreatedVariant(0);
    }
}

// Resolves the stages in order and starts over whenever the device rejects a variant. After a
// rejection, a round without further ones goes on to remove variants with unsupported sets, and
// the stages are resolved again until nothing is left to remove.
bool PassState::ChooseVariants(Shader* shader, const ShaderPassContext& context,
                               SubProgram* outVariants[kPassStageCount])
{
    const ShaderKeywordSet& requested = context.keywords;
    int32_t retries = 0;
    bool failed = false;
    bool retried = false;
    for (;;)
    {
        bool restart = false;
        for (int32_t stage = 0; stage < kPassStageCount; ++stage)
        {
            outVariants[stage] = nullptr;
            Program* program = m_Programs[stage];
            if (program == nullptr)
                continue;
            ShaderKeywordSet unsupported;
            VariantStatus status = kVariantFound;
            outVariants[stage] = program->FindVariant(requested, &unsupported, status);
            if (status != kVariantUnsupported || failed)
                continue;
            retried = true;
            // The rejection is recorded in every program of the pass, not just the rejecting
            // stage's, so all stages retry from the same knowledge.
            for (Program* other : m_Programs)
            {
                if (other == nullptr)
                    continue;
                other->AddUnsupportedKeywordSet(requested);
                other->AddUnsupportedKeywordSet(unsupported);
            }
            // The first nine rejections restart the choice and the tenth fails it.
            if (++retries >= kMaxVariantRetries)
            {
                // The remaining stages are still resolved; the choice has failed.
                failed = true;
                continue;
            }
            // Stages already resolved were chosen before this rejection was known, so the search
            // goes back to stage 0.
            restart = true;
            break;
        }
        if (restart)
            continue;
        // The usual choice, with no rejection, ends here without touching the shared lists.
        if (!retried || failed)
            break;
        // Variants whose own sets turned out unsupported leave every program of the pass.
        std::vector<ShaderKeywordSet> unusable;
        for (Program* program : m_Programs)
        {
            if (program != nullptr)
                MergeUnsupportedFrom(*program);
        }
        const std::vector<ShaderKeywordSet> known = GetUnsupportedKeywordSets();
        for (const ShaderKeywordSet& set : known)
        {
            for (const Program* program : m_Programs)
            {
                if (program == nullptr)
                    continue;
                const auto& sets = program->GetKeywordSets();
                // Keeps only sets that some program has variants for. A requested set that matches
                // no variant's own set drops out here.
                if (std::find(sets.begin(), sets.end(), set) != sets.end() &&
                    std::find(unusable.begin(), unusable.end(), set) == unusable.end())
                    unusable.push_back(set);
            }
        }
        // Nothing to remove means the variants found in this round stand. After a removal the loop
        // runs again, because outVariants was filled before it.
        if (unusable.empty())
            break;
        for (Program* program : m_Programs)
        {
            if (program == nullptr)
                continue;
            program->RemoveVariantsWithKeywordSets(unusable);
            if (!program->HasUsableVariants())
                m_HasUnusableProgram = true;
        }
        if (retries >= kMaxVariantRetries)
        {
            failed = true;
            break;
        }
    }
    const bool fragmentOnly =
        outVariants[kShaderVertex] == nullptr && outVariants[kShaderFragment] != nullptr &&
        outVariants[kShaderFragment]->GetGpuProgram() != nullptr &&
        outVariants[kShaderFragment]->GetGpuProgram()->GetStage() == kGpuProgramStageVertexAndFragment;
    // The unusable mark counts only together with a retry, so one left earlier by SetProgram does
    // not fail a choice that met no rejection.
    if (!failed && !(retried && m_HasUnusableProgram) && !fragmentOnly)
        return true;
    UseErrorShaderVariants(outVariants);
    // Without a retry the only way here is the fragment-only case, and that asks for a reset
    // instead of a support recheck.
    if (retried)
        Shader::ScheduleSupportRecheck(shader);
    else
        Shader::ScheduleResetToDefault(shader);
    return false;
}

uint32_t ComputeStatePropertiesHash(const std::vector<int32_t>& stateProperties, const ShaderPropertySheet* material,
                                    const ShaderPropertySheet* global)
{
    // All materials of such a shader share key 0 and so one entry.
    if (stateProperties.empty())
        return 0;
    std::vector<uint8_t> scratch(stateProperties.size() * 4);
    for (size_t i = 0; i < stateProperties.size(); ++i)
    {
        const ShaderValueLookupResult found = GetFloatValue(material, global, stateProperties[i]);
        // The raw bits are hashed, so 0.0 and -0.0 give different keys although they build the
        // same states.
        std::memcpy(scratch.data() + i * 4, found.value, 4);
    }
    return XXH32(scratch.data(), scratch.size(), kShaderHashSeed);
}
} // namespace Qarn

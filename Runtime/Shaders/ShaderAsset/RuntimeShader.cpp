/*
 * Works out which parts of a loaded shader get used. PostLoad has each subshader derive its flags
 * from its passes, picks the active subshader and one subshader per render path, then reads queue,
 * projector and batching settings from the active one's tags. SubShader::ComputeFlags reads the
 * light-mode index and flag bits that Pass::ComputeFlags stores, so the pass step has to run
 * first. Passes are reference counted and may sit in several subshaders, while a subshader belongs
 * to one RuntimeShader and is deleted with it.
 */
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Shaders/RenderQueue.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <string>

namespace Qarn
{
namespace
{
constexpr int32_t kNoRenderPath = 6;
// Indexed by light mode, with 6 for a mode that has no path. Modes 4 and 5 both give path 2, and
// mode 10 gives path 4.
constexpr int32_t kRenderPathOfLightMode[kShaderLightModeCount] = {6, 0, 1, 1, 2, 2, 3, 3, 6, 6, 4, 6, 5, 6, 6};
// One bit per light mode: 1 to 7, 10 and 12, exactly the modes whose table entry is not 6. Keep
// both in step, since SubShader::ComputeFlags uses the table entry as a shift for a path bit.
constexpr uint32_t kContributingLightModes = 0x14FE;
constexpr int32_t kForwardBase = 4;
constexpr int32_t kForwardAdd = 5;

// The tag's value as upper-case ASCII text.
std::string UpperTagValue(const ShaderTagMap& tags, int32_t tag)
{
    const auto found = tags.find(tag);
    if (found == tags.end())
        return std::string();
    const EngineString value = ShaderTagIDToName(found->second);
    std::string text(value.c_str(), value.size());
    for (char& c : text)
    {
        // Folding a to z by hand keeps the result independent of the C locale.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Returns -1 for a missing tag, which callers compare against directly.
int32_t TagValue(const ShaderTagMap& tags, int32_t tag)
{
    const auto found = tags.find(tag);
    return found == tags.end() ? -1 : found->second;
}

// The current render pipeline; nothing in this engine sets one, so it stays empty.
const EngineString& CurrentRenderPipeline()
{
    static const EngineString s_Name;
    return s_Name;
}

// Leaves queue untouched when the tag is absent, so the caller stores its default first: -1 in
// ComputeFlags, the geometry queue in PostLoad.
void ParseQueueTag(const ShaderTagMap& tags, int32_t& queue, Shader* shader)
{
    const auto found = tags.find(kShaderTagQueue);
    if (found == tags.end())
        return;
    const EngineString value = ShaderTagIDToName(found->second);
    if (ParseRenderQueue(value.c_str(), queue))
        return;
    ErrorStringObject(FormatString("Shader %s uses undefined Queue: '%s'",
                                   shader != nullptr ? shader->GetName() : "Unknown", value.c_str())
                          .c_str(),
                      shader != nullptr ? shader->GetInstanceID() : 0);
}
} // namespace

int32_t GetRenderPathOfLightMode(int32_t lightModeIndex)
{
    if (lightModeIndex < 0 || lightModeIndex >= kShaderLightModeCount)
        return kNoRenderPath;
    return kRenderPathOfLightMode[lightModeIndex];
}

bool LightModeContributesToRenderPath(int32_t lightModeIndex)
{
    // The range test comes first because shifting a 32-bit value by a negative amount, or by 32 or
    // more, is undefined.
    return lightModeIndex >= 0 && lightModeIndex < 32 && (kContributingLightModes & (1u << lightModeIndex)) != 0;
}

Pass::Pass(int32_t type) : m_Name(MemLabelId(kMemString)), m_Type(type) {}

void Pass::Release()
{
    // The count starts at 1 for the creator, so a pass that was never shared is destroyed by its
    // first Release.
    if (--m_RefCount > 0)
        return;
    Pass* self = this;
    VORUN_DELETE(self, kMemShader);
}

int32_t Pass::GetLightModeTagValue() const { return TagValue(m_Tags, kShaderTagLightMode); }

void Pass::ComputeFlags()
{
    m_State.m_LightModeIndex = GetPassLightModeIndex(m_Tags, kShaderLightModeAlways);
    int32_t flags = 0;
    // A substring search on upper-cased text, so the option is found in any letter case and among
    // other options in the same tag value.
    if (m_Tags.count(kShaderTagRequireOptions) != 0 &&
        UpperTagValue(m_Tags, kShaderTagRequireOptions).find("SOFTVEGETATION") != std::string::npos)
        flags |= 1;
    if (m_Tags.count(kShaderTagPassFlags) != 0 &&
        UpperTagValue(m_Tags, kShaderTagPassFlags).find("ONLYDIRECTIONAL") != std::string::npos)
        flags |= 2;
    m_Flags = flags;
}

SubShader::SubShader(const SubShader& other)
    : m_Passes(other.m_Passes), m_PassIndexByLightMode(other.m_PassIndexByLightMode), m_PassCount(other.m_PassCount),
      m_Tags(other.m_Tags), m_LOD(other.m_LOD), m_ShadowCasterPassIndex(other.m_ShadowCasterPassIndex),
      m_Queue(other.m_Queue)
{
    // The vector copy duplicates only pointers. Without a reference per copy, the destructors of
    // both subshaders would release the same one.
    for (Pass* pass : m_Passes)
        pass->AddRef();
}

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::CollectPassesNamed(const EngineString& name, std::vector<Pass*>& out) const
{
    for (Pass* pass : m_Passes)
    {
        if (pass->m_Name == name)
        {
            // The receiving list owns a reference to each pass it gets. All passes with the name
            // are appended, not just the first.
            pass->AddRef();
            out.push_back(pass);
        }
    }
}

void SubShader::ComputeShadowCasterPassIndex()
{
    m_ShadowCasterPassIndex = -1;
    for (int32_t i = 0; i < m_PassCount && i < static_cast<int32_t>(m_Passes.size()); ++i)
    {
        if (m_Passes[static_cast<size_t>(i)]->GetLightModeTagValue() == kShaderTagShadowCaster)
        {
            m_ShadowCasterPassIndex = i;
            return;
        }
    }
}

void SubShader::ComputeFlags(Shader* shader)
{
    m_RenderPathMask = 0;
    m_ForwardAddHasShadows = false;
    m_UsesLegacyLighting = false;
    bool hasAlways = false;
    for (Pass* pass : m_Passes)
    {
        const int32_t mode = pass->m_State.m_LightModeIndex;
        // Mode 4 maps to path 2, so it sets bit 2 and adds 4 to the mask.
        if (LightModeContributesToRenderPath(mode))
            m_RenderPathMask |= 1u << GetRenderPathOfLightMode(mode);
        // 13 is 8 + 4 + 1, so this tests paths 3, 2 and 0.
        m_UsesLegacyLighting |= (m_RenderPathMask & 13) != 0;
        if (mode == kShaderLightModeAlways)
            hasAlways = true;
        if (mode == kForwardBase && (pass->m_Flags & 2) != 0)
            m_ForwardBaseOnlyDirectional = true;
        if (mode == kForwardAdd)
        {
            m_HasForwardAdd = true;
            m_ForwardAddHasShadows |=
                pass->m_State.HasShadowVariants() || pass->m_Tags.count(kShaderTagShadowSupport) != 0;
        }
    }
    // With no contributing mode but an always-drawn pass, the subshader is offered for paths 0 and
    // 2 (4 + 1).
    if (m_RenderPathMask == 0 && hasAlways)
        m_RenderPathMask = 5;
    ComputeShadowCasterPassIndex();
    if (TagValue(m_Tags, kShaderTagForceNoShadowCasting) == kShaderTagTrue)
        m_CastsShadows = false;
    // -1 means no queue of its own; GetSubShaderQueue then answers with the shader's queue.
    m_Queue = -1;
    ParseQueueTag(m_Tags, m_Queue, shader);
}

void SubShader::RemovePass(size_t index)
{
    // Released while the slot still holds the pointer. The index must be in range, as nothing
    // checks it here.
    m_Passes[index]->Release();
    m_Passes.erase(m_Passes.begin() + static_cast<std::ptrdiff_t>(index));
    --m_PassCount;
}

RuntimeShader::RuntimeShader()
    : m_Name(MemLabelId(kMemShader)), m_CustomEditorName(MemLabelId(kMemShader)), m_FallbackName(MemLabelId(kMemShader))
{
    std::fill(std::begin(m_SubShaderIndexByPath), std::end(m_SubShaderIndexByPath), -1);
}

RuntimeShader::~RuntimeShader()
{
    if (m_Properties != nullptr)
        m_Properties->Release();
    // Removed subshaders are still owned until deleted, so both lists are freed. A shared pass
    // survives until its last holder lets go.
    for (std::vector<SubShader*>* list : {&m_SubShaders, &m_RemovedSubShaders})
    {
        for (SubShader*& sub : *list)
            VORUN_DELETE(sub, kMemShader);
    }
}

void RuntimeShader::PostLoad(Shader* shader)
{
    m_UsesLegacyLighting = false;
    for (SubShader* sub : m_SubShaders)
    {
        sub->ComputeFlags(shader);
        m_UsesLegacyLighting |= sub->m_UsesLegacyLighting;
    }
    // A maximum of -1 on the shader means the global limit applies.
    const int32_t lod = m_MaximumLOD != -1 ? m_MaximumLOD : Shader::GetGlobalMaximumLOD();
    auto usable = [&](const SubShader& sub)
    {
        // With a limit of 200, a subshader of LOD 300 is passed over and one of LOD 200 is
        // accepted.
        if (sub.m_PassCount < 1 || sub.m_LOD > lod)
            return false;
        const auto pipeline = sub.m_Tags.find(kShaderTagRenderPipeline);
        return pipeline == sub.m_Tags.end() || ShaderTagIDToName(pipeline->second) == CurrentRenderPipeline();
    };
    m_ActiveSubShaderIndex = -1;
    std::fill(std::begin(m_SubShaderIndexByPath), std::end(m_SubShaderIndexByPath), -1);
    for (size_t i = 0; i < m_SubShaders.size(); ++i)
    {
        const SubShader& sub = *m_SubShaders[i];
        if (!usable(sub))
            continue;
        if (m_ActiveSubShaderIndex == -1)
            m_ActiveSubShaderIndex = static_cast<int32_t>(i);
        for (int32_t path = 0; path < kRenderPathCount; ++path)
        {
            // The first usable subshader with the path's bit wins, in line with the best-first
            // order.
            if (m_SubShaderIndexByPath[path] == -1 && (sub.m_RenderPathMask & (1u << path)) != 0)
                m_SubShaderIndexByPath[path] = static_cast<int32_t>(i);
        }
    }
    // A path is served only when no earlier path is served by a better subshader.
    for (int32_t path = 2; path < kRenderPathCount; ++path)
    {
        if (m_SubShaderIndexByPath[path] == -1)
            continue;
        for (int32_t earlier = 0; earlier < path; ++earlier)
        {
            // If path 0 uses subshader 1 and path 2 uses subshader 3, path 2 is reset to -1. Equal
            // indices keep both paths.
            if (m_SubShaderIndexByPath[earlier] != -1 && m_SubShaderIndexByPath[earlier] < m_SubShaderIndexByPath[path])
            {
                m_SubShaderIndexByPath[path] = -1;
                break;
            }
        }
    }
    // When nothing is usable, index 0 still lets the tags below be read; an empty list returns
    // before any indexing.
    if (m_ActiveSubShaderIndex == -1)
        m_ActiveSubShaderIndex = 0;
    m_Queue = kGeometryRenderQueue;
    m_IgnoreProjector = false;
    m_DisableBatching = 0;
    if (m_SubShaders.empty())
        return;
    const SubShader& active = *m_SubShaders[static_cast<size_t>(m_ActiveSubShaderIndex)];
    ParseQueueTag(active.m_Tags, m_Queue, shader);
    m_IgnoreProjector = TagValue(active.m_Tags, kShaderTagIgnoreProjector) == kShaderTagTrue;
    const int32_t batching = TagValue(active.m_Tags, kShaderTagDisableBatching);
    m_DisableBatching = batching == kShaderTagTrue ? 1 : batching == kShaderTagLodFading ? 2 : 0;
}

void RuntimeShader::PrepareStatesForKey(int32_t key, const ShaderPropertySheet* material,
                                        const ShaderPropertySheet* global)
{
    for (SubShader* sub : m_SubShaders)
    {
        for (Pass* pass : sub->m_Passes)
            pass->m_State.PrepareStateForKey(key, material, global);
    }
}

int32_t RuntimeShader::GetTag(int32_t tag, bool currentOnly) const
{
    if (currentOnly)
    {
        // The active index is 0 even for an empty list, so it must be checked against the size.
        if (m_ActiveSubShaderIndex < 0 || static_cast<size_t>(m_ActiveSubShaderIndex) >= m_SubShaders.size())
            return -1;
        return TagValue(m_SubShaders[static_cast<size_t>(m_ActiveSubShaderIndex)]->m_Tags, tag);
    }
    for (const SubShader* sub : m_SubShaders)
    {
        const int32_t value = TagValue(sub->m_Tags, tag);
        if (value != -1)
            return value;
    }
    return -1;
}

int32_t RuntimeShader::GetSubShaderQueue(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_SubShaders.size())
        return m_Queue;
    const int32_t queue = m_SubShaders[static_cast<size_t>(index)]->m_Queue;
    return queue != -1 ? queue : m_Queue;
}
} // namespace Qarn

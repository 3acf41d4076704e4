// Fitting a built runtime shader to the device: fallback subshaders, dependency shaders, and the
// removal of passes and subshaders the device cannot run, with their console messages.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <set>

namespace Qarn
{
namespace
{
const char* AssetName(Shader* shader) { return shader != nullptr ? shader->GetName() : ""; }

// Two prints make up one console line, "WARNING: Shader Unsupported: ...". A format with a single
// %s leaves passName unread.
void PrintUnsupported(const char* format, const char* shaderName, const char* passName = nullptr)
{
    PrintToConsole("WARNING: Shader ");
    PrintToConsole(format, shaderName, passName);
}
} // namespace

// Tests one pass against the device. The vertex program is looked at first, so a pass with neither
// program reports the vertex one alone; a grab pass or an unsupported blend state fails without a
// message.
bool Pass::IsSupported(const char* shaderName) const
{
    switch (m_Type)
    {
    case kPassUse: return false;
    case kPassGrab: return GetGraphicsCaps().npotRenderTextureSupport > 0;
    case kPassNormal:
        if (m_State.GetProgram(kShaderVertex) == nullptr)
        {
            PrintUnsupported("Unsupported: '%s' - Pass '%s' has no vertex shader\n", shaderName, m_Name.c_str());
            return false;
        }
        if (m_State.GetProgram(kShaderFragment) == nullptr)
        {
            PrintUnsupported("Unsupported: '%s' - Pass '%s' has no fragment shader\n", shaderName, m_Name.c_str());
            return false;
        }
        return m_State.IsBlendSupported();
    default: return false;
    }
}

// Returns false when the subshader cannot be used, and leaves taking it out of the list to the
// caller.
bool SubShader::RemoveUnsupportedPasses(const char* shaderName)
{
    if (!m_Passes.empty())
    {
        std::set<int32_t> removedModes;
        std::set<int32_t> removedPaths;
        bool removedAny = false;
        for (size_t i = 0; i < m_Passes.size();)
        {
            Pass* pass = m_Passes[i];
            pass->ComputeFlags();
            if (pass->IsSupported(shaderName))
            {
                ++i;
                continue;
            }
            // Without a light mode tag, or with a vertex-lit one, a failing pass condemns the
            // whole subshader. This return skips the "All passes removed" message and leaves the
            // later passes unchecked.
            const int32_t lightMode = pass->GetLightModeTagValue();
            if (lightMode == -1 || lightMode == kShaderTagVertex || lightMode == kShaderTagVertexLM ||
                lightMode == kShaderTagVertexLMRGBM)
                return false;
            const int32_t mode = pass->m_State.m_LightModeIndex;
            removedModes.insert(mode);
            if (LightModeContributesToRenderPath(mode))
                removedPaths.insert(GetRenderPathOfLightMode(mode));
            // i stays put, since the next pass has moved into this slot.
            RemovePass(i);
            removedAny = true;
        }
        if (removedAny)
        {
            // Passes the device can run go too when they share a light mode or render path with a
            // removed one, so a path loses its passes together. With FORWARDBASE, FORWARDADD and
            // ALWAYS, a failing FORWARDADD takes FORWARDBASE along and ALWAYS stays.
            for (size_t i = 0; i < m_Passes.size();)
            {
                const int32_t mode = m_Passes[i]->m_State.m_LightModeIndex;
                const bool samePath =
                    LightModeContributesToRenderPath(mode) && removedPaths.count(GetRenderPathOfLightMode(mode)) != 0;
                if (removedModes.count(mode) != 0 || samePath)
                    RemovePass(i);
                else
                    ++i;
            }
            // Removal shifts the pass indices, so a stored shadow caster index has to be worked
            // out again.
            if (m_ShadowCasterPassIndex >= 0)
                ComputeShadowCasterPassIndex();
        }
        // A grab pass left on its own does not make a usable subshader.
        if (m_Passes.size() >= 2 || (m_Passes.size() == 1 && m_Passes[0]->m_Type != kPassGrab))
            return true;
        if (m_Passes.size() == 1)
            RemovePass(0);
    }
    PrintUnsupported("Unsupported: '%s' - All passes removed\n", shaderName);
    return false;
}

// Walks backwards so that erasing j leaves the indices still to visit unchanged. The subshaders
// are parked in m_RemovedSubShaders, not deleted, so pointers to them hold until
// DeleteRemovedSubShaders runs.
void RuntimeShader::RemoveUnsupportedSubShaders()
{
    for (size_t j = m_SubShaders.size(); j-- > 0;)
    {
        if (m_SubShaders[j]->RemoveUnsupportedPasses(m_Name.c_str()))
            continue;
        m_RemovedSubShaders.push_back(m_SubShaders[j]);
        m_SubShaders.erase(m_SubShaders.begin() + static_cast<std::ptrdiff_t>(j));
    }
}

void RuntimeShader::DeleteRemovedSubShaders()
{
    RemoveUnsupportedSubShaders();
    for (SubShader*& sub : m_RemovedSubShaders)
        VORUN_DELETE(sub, kMemShader);
    m_RemovedSubShaders.clear();
}

// Puts copies of the fallback's subshaders behind this shader's own, so existing indices keep
// their meaning. They are copies because a runtime shader deletes the subshaders it removes, and
// the fallback still needs its own.
void RuntimeShader::AddFallbackSubShaders(Shader* shader, std::vector<int32_t>& dependencies, bool searchDependencies)
{
    if (m_FallbackName.empty())
        return;
    Shader* fallback = FindShaderForReference(m_FallbackName, dependencies, searchDependencies);
    const RuntimeShader* runtime = fallback != nullptr ? fallback->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
    {
        PrintToConsole(fallback != nullptr ? "Shader '%s': failed to set fallback shader '%s'\n"
                                           : "Shader '%s': fallback shader '%s' not found\n",
                       AssetName(shader), m_FallbackName.c_str());
        return;
    }
    m_SubShaders.reserve(m_SubShaders.size() + runtime->m_SubShaders.size());
    for (const SubShader* sub : runtime->m_SubShaders)
        m_SubShaders.push_back(VORUN_NEW(SubShader, kMemShader)(*sub));
}

// A missing dependency is reported and does not stop the build.
void RuntimeShader::ResolveDependencies(Shader* shader, std::vector<int32_t>& dependencies, bool searchDependencies)
{
    for (const ShaderDependency& dependency : m_Dependencies)
    {
        if (FindShaderForReference(dependency.shaderName, dependencies, searchDependencies) == nullptr)
            PrintToConsole("Shader '%s': dependency '%s' shader '%s' not found\n", AssetName(shader),
                           dependency.name.c_str(), dependency.shaderName.c_str());
    }
    // Unsupported subshaders go first, so their passes add nothing to m_StateProperties.
    DeleteRemovedSubShaders();
    for (SubShader* sub : m_SubShaders)
    {
        for (Pass* pass : sub->m_Passes)
            pass->m_State.CollectStateProperties(m_Properties, m_StateProperties);
    }
}
} // namespace Qarn

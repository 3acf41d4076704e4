/*
 * Owns what a single pipeline run collects and gives it back in the destructor: culling results
 * first, then command buffers, then temporary textures. The Add functions only append to lists, so
 * cleanup needs no other call. The blit material is separate: it is shared by all contexts and
 * outlives them.
 */
#include "Runtime/Graphics/RenderPipeline/ScriptableRenderContext.h"

#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Made once and kept for the process.
Material* g_BlitMaterial = nullptr;

// A failed shader lookup leaves the pointer null, so the next context tries again and logs the
// error again; after a success the lookup is skipped.
void EnsureBlitMaterial()
{
    if (g_BlitMaterial != nullptr)
        return;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString("Hidden/BlitCopyWithDepth")) : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to use Blit. Shader is not yet initialized!");
        return;
    }
    g_BlitMaterial = Material::CreateMaterial(shader, Material::kHideAndDontSave);
}
} // namespace

ScriptableRenderContext::ScriptableRenderContext(ScriptableRenderCallback callback, void* callbackData)
    : m_TemporaryTextures(kMemTempAlloc), m_CommandBuffers(kMemTempAlloc), m_CullingResults(kMemTempAlloc),
      m_Callback(callback), m_CallbackData(callbackData)
{
    EnsureBlitMaterial();
}

ScriptableRenderContext::~ScriptableRenderContext()
{
    // A result added without a destroy function is left alone.
    for (const CullingResult& culling : m_CullingResults)
        if (culling.destroy != nullptr)
            culling.destroy(culling.result);
    // Each entry drops the one reference AddCommandBuffer took. A buffer the caller still holds
    // survives, but emptied.
    for (RenderingCommandBuffer* buffer : m_CommandBuffers)
    {
        buffer->CleanupAfterExecution();
        buffer->Clear();
        buffer->Release();
    }
    // Without a pool there is nothing to return the textures to, and they are skipped.
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        for (const TempRenderTargetPair& pair : m_TemporaryTextures)
            pool->ReleaseTempBuffer(pair.texture);
}

void ScriptableRenderContext::AddCommandBuffer(RenderingCommandBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    buffer->AddRef();
    m_CommandBuffers.push_back(buffer);
}

void ScriptableRenderContext::AddTemporaryRenderTexture(int32_t nameID, RenderTexture* texture)
{
    m_TemporaryTextures.push_back(TempRenderTargetPair{nameID, texture});
}

void ScriptableRenderContext::AddCullingResult(void* result, void (*destroy)(void* result))
{
    m_CullingResults.push_back(CullingResult{result, destroy});
}

Material* ScriptableRenderContext::GetBlitMaterial() { return g_BlitMaterial; }

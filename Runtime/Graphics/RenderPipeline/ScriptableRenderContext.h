#pragma once
// What one run of a managed render pipeline collects: the temporary render textures it took, the
// command buffers it holds and the culling results it made. Everything goes when the context
// does, so nothing a run recorded survives into the next frame. Made on the stack of the run;
// main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

#include <cstdint>

class Material;

// Called by the managed pipeline's context operations with the caller's data.
using ScriptableRenderCallback = void (*)(void* data);

class ScriptableRenderContext
{
  public:
    // Makes the process-wide blit material on the first construction that finds its shader.
    ScriptableRenderContext(ScriptableRenderCallback callback, void* callbackData);
    ~ScriptableRenderContext();
    ScriptableRenderContext(const ScriptableRenderContext&) = delete;
    ScriptableRenderContext& operator=(const ScriptableRenderContext&) = delete;

    // Holds one reference; the context cleans the buffer up, clears and releases it at the end.
    void AddCommandBuffer(RenderingCommandBuffer* buffer);
    // A temporary texture of the run, returned to the pool at the end.
    void AddTemporaryRenderTexture(int32_t nameID, RenderTexture* texture);
    // A culling result of the run, destroyed at the end; the last one added is the run's result.
    void AddCullingResult(void* result, void (*destroy)(void* result));
    void* GetLastCullingResult() const { return m_CullingResults.empty() ? nullptr : m_CullingResults.back().result; }

    size_t GetCommandBufferCount() const { return m_CommandBuffers.size(); }
    ScriptableRenderCallback GetCallback() const { return m_Callback; }
    void* GetCallbackData() const { return m_CallbackData; }

    // The material made from "Hidden/BlitCopyWithDepth" (hide flags 61), or null until its shader
    // was found.
    static Material* GetBlitMaterial();

  private:
    struct CullingResult
    {
        void* result;
        void (*destroy)(void* result);
    };

    dynamic_array<TempRenderTargetPair> m_TemporaryTextures;
    dynamic_array<RenderingCommandBuffer*> m_CommandBuffers;
    dynamic_array<CullingResult> m_CullingResults;
    ScriptableRenderCallback m_Callback;
    void* m_CallbackData;
};

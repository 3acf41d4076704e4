#pragma once
// The custom render textures of the process and their frame step ("PostLateUpdate/
// UpdateCustomRenderTextures"): once a frame (unless forced) it refreshes the textures'
// dependencies, keeps their zones and second buffers current, runs the requested
// initialisations, then the requested updates in dependency order and the periodic updates whose
// period has elapsed. Textures join the manager in code (no loader makes them). Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstdint>

class CustomRenderTexture;
class Material;
class RenderTexture;
struct DeviceDepthState;

class CustomRenderTextureManager
{
  public:
    CustomRenderTextureManager();
    ~CustomRenderTextureManager();
    CustomRenderTextureManager(const CustomRenderTextureManager&) = delete;
    CustomRenderTextureManager& operator=(const CustomRenderTextureManager&) = delete;

    // A new texture is initialised and updated at the next frame step, unless its modes say
    // otherwise; a periodic one joins the periodic list.
    void AddTexture(CustomRenderTexture& texture);
    void RemoveTexture(CustomRenderTexture& texture);
    void RequestInitialization(CustomRenderTexture& texture);
    void RequestUpdate(CustomRenderTexture& texture);
    // The texture's dependencies are refreshed at the next frame step.
    void QueueDependencyRefresh(CustomRenderTexture& texture);

    // The frame step with the time manager's frame count and delta time.
    void Update(bool force);
    // The frame step: nothing for a frame count already seen unless forced.
    void UpdateFrame(int32_t frameCount, float deltaTime, bool force);
    // New resources, zone arrays of full length, and every texture queued again by its modes.
    void Reset();

    // Textures without dependencies first, each after every texture it reads, directly or not.
    static void SortByDependencies(dynamic_array<CustomRenderTexture*>& textures);

    const dynamic_array<CustomRenderTexture*>& GetTextures() const { return m_Textures; }
    const dynamic_array<CustomRenderTexture*>& GetPeriodicTextures() const { return m_Periodic; }

  private:
    void CreateResources();
    void ReleaseResources();
    void RefreshDependencies(CustomRenderTexture& texture);
    void InitializeList(const dynamic_array<CustomRenderTexture*>& textures);
    void DrawInitialization(CustomRenderTexture& texture, RenderTexture& target, int32_t slice);
    void UpdateList(dynamic_array<CustomRenderTexture*>& textures, bool sort);
    void DrawUpdate(CustomRenderTexture& texture, int32_t slice);
    static void Remove(dynamic_array<CustomRenderTexture*>& list, const CustomRenderTexture& texture);

    dynamic_array<CustomRenderTexture*> m_Textures;
    dynamic_array<CustomRenderTexture*> m_InitializationRequested;
    dynamic_array<CustomRenderTexture*> m_SecondInitialization;
    dynamic_array<CustomRenderTexture*> m_Periodic;
    dynamic_array<CustomRenderTexture*> m_UpdateRequested;
    int32_t m_PendingRefreshIndex = 0;
    dynamic_array<CustomRenderTexture*> m_PendingRefresh[2];
    Material* m_BlitMaterial = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    bool m_ResourcesCreated = false;
    bool m_NeedsSort = false;
    FastPropertyName m_CentersName;
    FastPropertyName m_SizesAndRotationsName;
    FastPropertyName m_PrimitiveIDsName;
    FastPropertyName m_ParametersName;
    FastPropertyName m_InfoName;
    FastPropertyName m_SelfTexture2DName;
    FastPropertyName m_SelfTexture3DName;
    FastPropertyName m_SelfTextureCubeName;
    int32_t m_LastFrame = -1;
};

// Null outside runtime start-up and shutdown.
CustomRenderTextureManager* GetCustomRenderTextureManager();

#pragma once
// The process-wide owner of the dynamic-resolution factors and of the render surfaces created
// with dynamic scaling. Nothing changes the factors yet, so they stay 1. Main thread only.
#include <cstdint>
#include <set>

struct RenderSurfaceBase;

struct DynamicResolutionScaleRecord
{
    float widthFactor;
    float heightFactor;
    int32_t vSyncCount;
};

class DynamicScaleManager
{
  public:
    // Created on first use; tells the main device the factors once when created.
    static DynamicScaleManager& Get();
    static void Destroy();

    // The v-sync count of the quality level in use, which the record the device is told carries;
    // asked once, when the manager is created. Without a source it is 0. The player installs it.
    using VSyncCountSource = int32_t (*)();
    static void SetVSyncCountSource(VSyncCountSource source);

    float GetWidthFactor() const { return m_WidthFactor; }
    float GetHeightFactor() const { return m_HeightFactor; }
    void RegisterSurface(RenderSurfaceBase* surface);
    void UnregisterSurface(RenderSurfaceBase* surface, bool reset);
    bool IsRegistered(RenderSurfaceBase* surface) const { return m_Surfaces.count(surface) != 0; }

    // The effective size of a scaled target: ceil(size x factor).
    static int32_t ScaledSize(int32_t size, float factor);

  private:
    DynamicScaleManager();
    bool IsUnscaled() const { return m_WidthFactor == 1.0f && m_HeightFactor == 1.0f; }

    float m_WidthFactor = 1.0f;
    float m_HeightFactor = 1.0f;
    std::set<RenderSurfaceBase*> m_Surfaces;
    // The device may read a record later (threaded client), so the last five stay valid.
    DynamicResolutionScaleRecord m_Records[5] = {};
    int32_t m_RecordPosition = 0;
};

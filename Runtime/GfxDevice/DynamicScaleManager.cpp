/*
 * Keeps one manager, made on first use, whose constructor hands the main device a scale record;
 * after that it tracks a set of surfaces and rescales them through the device as they enter or
 * leave. The v-sync source has to be installed before the first Get, since only the constructor
 * reads it. While both factors are 1, the surface calls just edit the set.
 */
#include "Runtime/GfxDevice/DynamicScaleManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <cmath>

namespace
{
DynamicScaleManager* g_DynamicScaleManager = nullptr;
DynamicScaleManager::VSyncCountSource g_VSyncCountSource = nullptr;
} // namespace

void DynamicScaleManager::SetVSyncCountSource(VSyncCountSource source) { g_VSyncCountSource = source; }

DynamicScaleManager::DynamicScaleManager()
{
    DynamicResolutionScaleRecord& record = m_Records[m_RecordPosition];
    record = DynamicResolutionScaleRecord{m_WidthFactor, m_HeightFactor,
                                          g_VSyncCountSource != nullptr ? g_VSyncCountSource() : 0};
    // `record` still refers to the slot just filled, so the device gets that one although the
    // position has moved on.
    m_RecordPosition = (m_RecordPosition + 1) % 5;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->UpdateDynamicResolutionScale(&record);
}

DynamicScaleManager& DynamicScaleManager::Get()
{
    if (g_DynamicScaleManager == nullptr)
        g_DynamicScaleManager = VORUN_NEW(DynamicScaleManager, kMemManager)();
    return *g_DynamicScaleManager;
}

void DynamicScaleManager::Destroy()
{
    if (g_DynamicScaleManager != nullptr)
        VORUN_DELETE(g_DynamicScaleManager, kMemManager);
    g_DynamicScaleManager = nullptr;
}

void DynamicScaleManager::RegisterSurface(RenderSurfaceBase* surface)
{
    m_Surfaces.insert(surface);
    if (IsUnscaled())
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->ScaleRenderSurface(surface, m_WidthFactor, m_HeightFactor);
}

void DynamicScaleManager::UnregisterSurface(RenderSurfaceBase* surface, bool reset)
{
    // Full size is restored before the surface leaves the set; at factors of 1 there is nothing to
    // undo.
    if (reset && !IsUnscaled())
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->ScaleRenderSurface(surface, 1.0f, 1.0f);
    }
    m_Surfaces.erase(surface);
}

int32_t DynamicScaleManager::ScaledSize(int32_t size, float factor)
{
    // Rounds up: 101 at 0.5 is 50.5 and gives 51.
    return static_cast<int32_t>(std::ceil(static_cast<float>(size) * factor));
}

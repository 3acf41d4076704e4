/*
 * Holds two independent process-wide values, the selected API's number, stored as given, and a
 * pointer to a rendering delegate that is not owned here.
 */
#include "Classes/Services/RenderingAPI.h"

#include "Classes/Services/RenderPluginDelegate.h"

namespace
{
int32_t g_SelectedRenderingAPI = apiOpenGLES3;
RenderPluginDelegate* g_RenderDelegate = nullptr;
} // namespace

int32_t VorunSelectedRenderingAPI() { return g_SelectedRenderingAPI; }

void VorunSetSelectedRenderingAPI(int32_t api) { g_SelectedRenderingAPI = api; }

RenderPluginDelegate* GetRenderDelegate() { return g_RenderDelegate; }

void SetRenderDelegate(RenderPluginDelegate* delegate) { g_RenderDelegate = delegate; }

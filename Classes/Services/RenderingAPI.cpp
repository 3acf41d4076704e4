#include "Classes/Services/RenderingAPI.h"

namespace
{
int32_t g_SelectedRenderingAPI = apiOpenGLES3;
}

int32_t VorunSelectedRenderingAPI() { return g_SelectedRenderingAPI; }

void VorunSetSelectedRenderingAPI(int32_t api) { g_SelectedRenderingAPI = api; }

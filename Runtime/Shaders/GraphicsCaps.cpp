#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
GraphicsCaps g_GraphicsCaps;
} // namespace

GraphicsCaps& GetGraphicsCaps() { return g_GraphicsCaps; }

void CleanupGraphicsCaps() { g_GraphicsCaps = GraphicsCaps(); }

bool GraphicsCaps::SupportsProgramType(int32_t programType) const
{
    const int32_t count =
        supportedProgramTypeCount < kMaxSupportedProgramTypes ? supportedProgramTypeCount : kMaxSupportedProgramTypes;
    for (int32_t i = 0; i < count; ++i)
    {
        if (supportedProgramTypes[i] == programType)
            return true;
    }
    return false;
}

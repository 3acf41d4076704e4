#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
GraphicsCaps g_GraphicsCaps;
} // namespace

GraphicsCaps& GetGraphicsCaps() { return g_GraphicsCaps; }

void CleanupGraphicsCaps() { g_GraphicsCaps = GraphicsCaps(); }

/*
 * Holds one heap-allocated map behind a global pointer; creating it twice keeps the first map and
 * its entries.
 */
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
TextureIdMap* g_TextureIdMap = nullptr;
} // namespace

TextureIdMap* GetTextureIdMap() { return g_TextureIdMap; }

void CreateTextureIdMap()
{
    if (g_TextureIdMap == nullptr)
        g_TextureIdMap = VORUN_NEW(TextureIdMap, kMemRenderer)();
}

void DestroyTextureIdMap()
{
    if (g_TextureIdMap != nullptr)
        VORUN_DELETE(g_TextureIdMap, kMemRenderer);
    // Lets a later create allocate afresh.
    g_TextureIdMap = nullptr;
}

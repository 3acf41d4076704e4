#pragma once
// The text-rendering module: its object publishes the generation cache to other modules as the
// text-rendering interface while the module runs; start-up also makes the cache purge once per
// frame and flush when the player cleans up or the graphics device loses its resources, and fonts
// rebuild their textures when the device is set up again. Main thread.
#include "Modules/TextRendering/ITextRendering.h"

struct ModuleClassPairTable;

namespace TextRendering
{
class TextRenderingModule : public ITextRendering
{
  public:
    CachedTextMesh* AcquireCachedText(const char16_t* text, size_t length, const CachedTextRequest& request) override;
    Vector2f CaretPositionForIndex(const CachedTextMesh& entry, const Rectf& rect, int32_t index) override;
    int32_t CharacterIndexAtPoint(const CachedTextMesh& entry, const Rectf& rect, const Vector2f& point) override;
    void FlushCachedText() override;
    int32_t CharacterIndexAtAdvance(Font& font, const char16_t* text, size_t length, int32_t size, int32_t style,
                                    float offset) override;
};
} // namespace TextRendering

// Adds the module's class-pair table (a text mesh needs a transform and a mesh renderer) and its
// initialise and clean-up callbacks.
void RegisterTextRenderingModule();
const ModuleClassPairTable& GetTextRenderingModuleClassPairTable();
void InitializeTextRenderingModule();
void CleanupTextRenderingModule();

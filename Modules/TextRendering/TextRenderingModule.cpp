#include "Modules/TextRendering/TextRenderingModule.h"

#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <iterator>

namespace TextRendering
{
CachedTextMesh* TextRenderingModule::AcquireCachedText(const char16_t* text, size_t length,
                                                       const CachedTextRequest& request)
{
    return TextRendering::AcquireCachedText(text, length, request);
}

Vector2f TextRenderingModule::CaretPositionForIndex(const CachedTextMesh& entry, const Rectf& rect, int32_t index)
{
    return TextRendering::CaretPositionForIndex(entry, rect, index);
}

int32_t TextRenderingModule::CharacterIndexAtPoint(const CachedTextMesh& entry, const Rectf& rect,
                                                   const Vector2f& point)
{
    return TextRendering::CharacterIndexAtPoint(entry, rect, point);
}

void TextRenderingModule::FlushCachedText() { TextRendering::FlushCachedText(); }

int32_t TextRenderingModule::CharacterIndexAtAdvance(Font& font, const char16_t* text, size_t length, int32_t size,
                                                     int32_t style, float offset)
{
    return font.GetCore().CharacterIndexAtAdvance(text, length, size, style, offset);
}
} // namespace TextRendering

namespace
{
TextRendering::TextRenderingModule* g_TextRenderingModule = nullptr;
} // namespace

const ModuleClassPairTable& GetTextRenderingModuleClassPairTable()
{
    // A text mesh is drawn by the mesh renderer beside it.
    static const ModuleClassPair s_Pairs[] = {
        {&TextRenderingPrivate::TextMesh::s_RuntimeType, &Transform::s_RuntimeType},
        {&TextRenderingPrivate::TextMesh::s_RuntimeType, &MeshRenderer::s_RuntimeType}};
    static const ModuleClassPairTable s_Table{s_Pairs, std::size(s_Pairs)};
    return s_Table;
}

void RegisterTextRenderingModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetTextRenderingModuleClassPairTable());
    registry.initialize.Register(&InitializeTextRenderingModule);
    registry.cleanup.Register(&CleanupTextRenderingModule);
}

void InitializeTextRenderingModule()
{
    if (g_TextRenderingModule == nullptr)
    {
        g_TextRenderingModule = VORUN_NEW(TextRendering::TextRenderingModule, kMemFont)();
        SetTextRenderingInterface(g_TextRenderingModule);
    }
    GetPlayerLoopCallbacks().cleanupCachedDataCallback = &TextRendering::PurgeCachedText;
    FixedCallbackList<>& cleanup = GlobalCallbacks::Get().beforePlayerCleanup;
    if (!cleanup.IsRegistered(&TextRendering::FlushCachedText))
        cleanup.Register(&TextRendering::FlushCachedText);
    GfxDeviceCallbackLists& device = GfxDeviceCallbackLists::Get();
    if (!device.setUp.IsRegistered(&TextRendering::RebuildAllDynamicFonts))
        device.setUp.Register(&TextRendering::RebuildAllDynamicFonts);
    if (!device.reset.IsRegistered(&TextRendering::FlushCachedText))
        device.reset.Register(&TextRendering::FlushCachedText);
}

void CleanupTextRenderingModule()
{
    GfxDeviceCallbackLists& device = GfxDeviceCallbackLists::Get();
    device.setUp.Unregister(&TextRendering::RebuildAllDynamicFonts);
    device.reset.Unregister(&TextRendering::FlushCachedText);
    if (g_TextRenderingModule != nullptr)
    {
        SetTextRenderingInterface(nullptr);
        VORUN_DELETE(g_TextRenderingModule, kMemFont);
        g_TextRenderingModule = nullptr;
    }
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    if (callbacks.cleanupCachedDataCallback == &TextRendering::PurgeCachedText)
        callbacks.cleanupCachedDataCallback = nullptr;
    TextRendering::FlushCachedText();
}

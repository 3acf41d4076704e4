#include "Modules/TextRendering/Text/TextRenderingModule.h"

#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

void RegisterTextRenderingModule()
{
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&s_Table);
    registry.initialize.Register(&InitializeTextRenderingModule);
    registry.cleanup.Register(&CleanupTextRenderingModule);
}

void InitializeTextRenderingModule()
{
    GetPlayerLoopCallbacks().cleanupCachedDataCallback = &TextRendering::PurgeCachedText;
}

void CleanupTextRenderingModule()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    if (callbacks.cleanupCachedDataCallback == &TextRendering::PurgeCachedText)
        callbacks.cleanupCachedDataCallback = nullptr;
    TextRendering::FlushCachedText();
}

#include "Modules/TextRendering/Text/TextRenderingModule.h"

#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

#include <iterator>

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
    GetPlayerLoopCallbacks().cleanupCachedDataCallback = &TextRendering::PurgeCachedText;
}

void CleanupTextRenderingModule()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    if (callbacks.cleanupCachedDataCallback == &TextRendering::PurgeCachedText)
        callbacks.cleanupCachedDataCallback = nullptr;
    TextRendering::FlushCachedText();
}

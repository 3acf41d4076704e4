/*
 * Installs two function pointers: one links behaviour nodes into the render manager current at
 * that moment, ignoring them without one, the other runs their scripts.
 */
#include "Runtime/Camera/CameraRendering/ScriptRenderObjects.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/ScriptRenderObjectHooks.h"

namespace
{
void AddToRenderManager(BehaviourListNode& node)
{
    if (RenderManager* renderManager = GetRenderManager())
        renderManager->AddOnRenderObject(node);
}
} // namespace

void InstallScriptRenderObjectHooks()
{
    SetRenderObjectNodeSink(&AddToRenderManager);
    RenderManager::SetOnRenderObjectCall(&CallScriptOnRenderObject);
}

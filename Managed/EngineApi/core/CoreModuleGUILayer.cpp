/*
 * Answers which GUI element lies under a screen position by passing the question to the engine,
 * and registers the layer and the element base class with the runtime.
 */
#include "Managed/EngineApi/core/CoreModuleGUILayer.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
// The by-value parameter is a local copy, which gives the private call an address to pass on.
GUIElement* GUILayer::HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(this, screenPosition); }

GUIElement* GUILayer::INTERNAL_CALL_HitTest(GUILayer* self, Vector3& screenPosition)
{
    static std::atomic<GUIElement* (*)(GUILayer*, Vector3*)> slot;
    return TorvicInternalCall(slot,
                              "VorunEngine.GUILayer::INTERNAL_CALL_HitTest(VorunEngine.GUILayer,VorunEngine.Vector3&)")(
        self, &screenPosition);
}

TORVIC_CLASS(kCoreModuleAssembly, GUIElement, Behaviour, "VorunEngine", "GUIElement", kCoreModuleClass) {}

TORVIC_CLASS(kCoreModuleAssembly, GUILayer, Behaviour, "VorunEngine", "GUILayer", kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&GUILayer::HitTest>("HitTest");
    Method<&GUILayer::INTERNAL_CALL_HitTest>("INTERNAL_CALL_HitTest", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine

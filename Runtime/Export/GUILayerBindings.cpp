// The native side of the managed VorunEngine.GUILayer's hit test: the wrapper of the GUI element
// under a screen position, or null when none is. The call needs a live native layer behind the
// wrapper (System.NullReferenceException otherwise). Main thread.
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
ScriptingObjectPtr HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    GUIElement* hit = GetNativeObjectOrRaise<GUILayer>(self)->HitTest(*screenPosition);
    return hit != nullptr ? ScriptingWrapperForObject(hit) : nullptr;
}

const InternalCallDefinition kGUILayerCalls[] = {
    {"VorunEngine.GUILayer::INTERNAL_CALL_HitTest", reinterpret_cast<const void*>(&HitTest)},
};
const InternalCallTable g_GUILayerCalls(0, kGUILayerCalls, std::size(kGUILayerCalls));
} // namespace

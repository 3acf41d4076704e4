// The engine side of VorunEngine.GUIStyle's text settings that need the IMGUI module: the line
// height of the style's current font and the clip offset text fields scroll by. Main thread.
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
using Obj = ScriptingObjectPtr;

// The managed side passes its record, which a released wrapper no longer has.
float GetLineHeight(void* style)
{
    if (style == nullptr)
        RaiseNullException("GetRef");
    return static_cast<const GUIStyle*>(style)->GetLineHeight();
}
void SetClipOffset(Obj self, const Vector2f* value) { GetNativeHandleOrRaise<GUIStyle>(self)->clipOffset = *value; }

const InternalCallDefinition kStyleTextCalls[] = {
    {"VorunEngine.GUIStyle::Internal_GetLineHeight", reinterpret_cast<const void*>(&GetLineHeight)},
    {"VorunEngine.GUIStyle::INTERNAL_set_Internal_clipOffset", reinterpret_cast<const void*>(&SetClipOffset)},
};
const InternalCallTable g_StyleTextCalls(0, kStyleTextCalls, std::size(kStyleTextCalls));
} // namespace

// The native side of the managed VorunEngine.Gizmos: gizmos are drawn only by the editor, so the
// player takes and drops them.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
void DrawLine(const Vector3f*, const Vector3f*) {}
void SetColor(const ColorRGBAf*) {}

const InternalCallDefinition kGizmosCalls[] = {
    {"VorunEngine.Gizmos::INTERNAL_CALL_DrawLine", reinterpret_cast<const void*>(&DrawLine)},
    {"VorunEngine.Gizmos::INTERNAL_set_color", reinterpret_cast<const void*>(&SetColor)},
};
const InternalCallTable g_GizmosCalls(0, kGizmosCalls, std::size(kGizmosCalls));
} // namespace

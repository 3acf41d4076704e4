// The native side of the managed VorunEngine.Debug: debug lines are drawn only by the editor,
// so the player takes and drops them.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
void DrawLine(const Vector3f*, const Vector3f*, const ColorRGBAf*, float, bool) {}

const InternalCallDefinition kDebugCalls[] = {
    {"VorunEngine.Debug::DrawLine_Injected", reinterpret_cast<const void*>(&DrawLine)},
};
const InternalCallTable g_DebugCalls(0, kDebugCalls, std::size(kDebugCalls));
} // namespace

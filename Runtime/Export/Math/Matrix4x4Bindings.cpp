// The native side of the managed VorunEngine.Matrix4x4's injected helpers. Any thread.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
void TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale, Matrix4x4f* out)
{
    out->SetTRS(*position, *rotation, *scale);
}

const InternalCallDefinition kMatrix4x4Calls[] = {
    {"VorunEngine.Matrix4x4::TRS_Injected", reinterpret_cast<const void*>(&TRS)},
};
const InternalCallTable g_Matrix4x4Calls(0, kMatrix4x4Calls, std::size(kMatrix4x4Calls));
} // namespace

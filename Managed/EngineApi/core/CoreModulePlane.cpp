#include "Managed/EngineApi/core/CoreModulePlane.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleTextForms.h"

namespace Managed::VorunEngine
{
void Plane::Construct(Vector3 inNormal, Vector3 inPoint)
{
    normal = Vector3::Normalize(inNormal);
    distance = -Vector3::Dot(normal, inPoint);
}

bool Plane::Raycast(Ray ray, float& enter)
{
    const float vdot = Vector3::Dot(ray.direction, normal);
    const float ndot = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(vdot, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    enter = ndot / vdot;
    return enter > 0.0f;
}

TorvicString* Plane::ToString()
{
    return FormatBoxed("(normal:({0:F1}, {1:F1}, {2:F1}), distance:{3:F1})", normal.x, normal.y, normal.z, distance);
}

TORVIC_CLASS(kCoreModuleAssembly, Plane, System::ValueType, "VorunEngine", "Plane", kCoreModuleStruct)
{
    Field("normal", &Plane::normal, kTorvicFieldPrivate);
    Field("distance", &Plane::distance, kTorvicFieldPrivate);
    Constructor<&Plane::Construct>();
    Method<&Plane::Raycast>("Raycast");
    Virtual<&Plane::ToString>("ToString");
}
} // namespace Managed::VorunEngine

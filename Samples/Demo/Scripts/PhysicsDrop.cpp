// Demo.PhysicsDrop: on a falling box, it logs the collisions that begin and casts the main
// camera's ray through every touch that begins.
#include "Samples/Demo/Scripts/DemoScripts.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/EngineApi/physics/PhysicsModuleCollision.h"
#include "Managed/EngineApi/physics/PhysicsModuleRaycast.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Utilities/FormatString.h"

#include <cmath>
#include <cstring>

namespace Managed::Demo
{
namespace
{
using VorunEngine::Camera;
using VorunEngine::Collision;
using VorunEngine::Debug;
using VorunEngine::MonoBehaviour;
using VorunEngine::Object;
using VorunEngine::Physics;
using VorunEngine::Ray;
using VorunEngine::RaycastHit;

// The length is passed in bytes, as strlen counts them, not in characters.
TorvicString* DropText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// Logs the text with "{0}" replaced by the object's name ("?" for none).
void LogNamed(const EngineString& format, Object* object)
{
    // The engine's own equality decides whether there is an object, so get_name is reached only
    // when it reports one.
    System::Object* name = Object::op_Equality(object, nullptr) ? reinterpret_cast<System::Object*>(DropText("?"))
                                                                : reinterpret_cast<System::Object*>(object->get_name());
    // Second of two formatting passes: the caller's FormatString has already filled the % fields
    // and left "{0}" alone. The name goes in as an argument, so percent signs or braces in it are
    // not read as format fields.
    Debug::Log(reinterpret_cast<System::Object*>(System::StringMethods::Format(DropText(format.c_str()), name)));
}

// Euclidean length: (0, 3, 4) gives the square root of 9 + 16, which is 5.
float Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
} // namespace

struct PhysicsDrop : MonoBehaviour
{
    void OnCollisionEnter(Collision* collision);
    void Update();
};

void PhysicsDrop::OnCollisionEnter(Collision* collision)
{
    // The impulse is a vector, so its length is logged: (0, 3, 4) prints as 5.00.
    LogNamed(FormatString("PhysicsDrop: OnCollisionEnter from {0}, impulse %.2f", Length(collision->get_impulse())),
             collision->get_collider());
}

// Handles each touch that began on its own, so two fingers landing together give two log lines,
// and a frame without new touches logs nothing.
void PhysicsDrop::Update()
{
    for (const Vector2& screen : BeganTouchPositions())
    {
        // The touch's ray from the camera's own position rather than from its near plane.
        Camera* camera = Camera::get_main();
        const Ray ray = camera->ScreenPointToRay(screen);
        // Created afresh for each touch, so no result carries over from the one before; it is read
        // only when Raycast returns true.
        RaycastHit hit{};
        if (Physics::Raycast(camera->get_transform()->get_position(), ray.direction, hit))
            LogNamed(FormatString("PhysicsDrop: tap at %g,%g hits {0} at %.2f", screen.x, screen.y, hit.distance),
                     hit.get_collider());
        else
            LogNamed(FormatString("PhysicsDrop: tap at %g,%g hits nothing", screen.x, screen.y), nullptr);
    }
}

// The class registers no fields: nothing is kept between frames or collisions.
TORVIC_CLASS(kDemoScriptAssembly, PhysicsDrop, MonoBehaviour, "Demo", "PhysicsDrop", kTorvicTypePublic)
{
    Method<&PhysicsDrop::OnCollisionEnter>("OnCollisionEnter", kTorvicMethodPrivate);
    Method<&PhysicsDrop::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo

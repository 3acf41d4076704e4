/*
 * Finds the collider of a 2D hit and declares the 2D types to the class tables. A hit carries an
 * instance id instead of a pointer, so its collider is looked up when asked for, while its other
 * accessors return stored fields. The static list is set up through the registered static
 * constructor.
 */
#include "Managed/EngineApi/physics/Physics2DModule.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/physics/PhysicsModuleAssembly.h"
#include "Managed/EngineApi/physics/PhysicsModuleLookup.h"

namespace Managed::VorunEngine
{
// The class check in the lookup turns an id that belongs to another kind of object into null
// instead of a miscast pointer.
Collider2D* RaycastHit2D::get_collider() { return FindObjectFromInstanceIDAs<Collider2D>(colliderInstanceId); }

void Physics2D::InitializeStatics()
{
    // The field is null until this runs; a second run would replace the list with a new empty one.
    s_LastDisabledRigidbody2D = System::Collections::Generic::List<Behaviour*>::New();
}

TORVIC_CLASS(kPhysics2DModuleAssembly, Collider2D, Behaviour, "VorunEngine", "Collider2D", kCoreModuleClass) {}

TORVIC_CLASS(kPhysics2DModuleAssembly, RaycastHit2D, System::ValueType, "VorunEngine", "RaycastHit2D",
             kCoreModuleStruct)
{
    Field("m_Centroid", &RaycastHit2D::m_Centroid, kTorvicFieldPrivate);
    Field("point", &RaycastHit2D::point, kTorvicFieldPrivate);
    Field("normal", &RaycastHit2D::normal, kTorvicFieldPrivate);
    Field("distance", &RaycastHit2D::distance, kTorvicFieldPrivate);
    Field("m_Fraction", &RaycastHit2D::m_Fraction, kTorvicFieldPrivate);
    Field("colliderInstanceId", &RaycastHit2D::colliderInstanceId, kTorvicFieldPrivate);
    Method<&RaycastHit2D::get_point>("get_point", kCoreModuleAccessor);
    Method<&RaycastHit2D::get_normal>("get_normal", kCoreModuleAccessor);
    Method<&RaycastHit2D::get_distance>("get_distance", kCoreModuleAccessor);
    Method<&RaycastHit2D::get_collider>("get_collider", kCoreModuleAccessor);
}

TORVIC_CLASS(kPhysics2DModuleAssembly, Physics2D, System::Object, "VorunEngine", "Physics2D", kCoreModuleClass)
{
    StaticField("m_LastDisabledRigidbody2D", &Physics2D::s_LastDisabledRigidbody2D, kTorvicFieldPrivate);
    StaticConstructor<&Physics2D::InitializeStatics>();
}
} // namespace Managed::VorunEngine

#include "Managed/UI/UIPhysicsQueryBinding.h"

#include "Managed/UI/UIAssembly.h"

namespace Managed::VorunEngine::UI
{
bool SingleHit3DQuery::Invoke(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask)
{
    void* slots[] = {&ray, &hit, &maxDistance, &layerMask};
    TorvicObject* result = System::TorvicInvokeDelegateUntyped(this, slots, 4);
    return result != nullptr && *static_cast<bool*>(torvic_object_unbox(result));
}

void PhysicsQueryBinding::Construct()
{
    singleHit3D = Over<SingleHit3DQuery, static_cast<bool (*)(Ray, RaycastHit&, float, int32_t)>(&Physics::Raycast)>();
    allHits3D = Over<AllHits3DQuery, static_cast<RaycastHits (*)(Ray, float, int32_t)>(&Physics::RaycastAll)>();
    // Not offered by this build's physics modules.
    singleHit2D = nullptr;
    allIntersections2D = nullptr;
    intersectionsInto2D = nullptr;
    hitsInto3D = nullptr;
}

PhysicsQueryBinding* PhysicsQueryBinding::get_instance()
{
    if (s_Instance == nullptr)
    {
        s_Instance = reinterpret_cast<PhysicsQueryBinding*>(torvic_object_new(TorvicClassOf<PhysicsQueryBinding>()));
        if (s_Instance == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        s_Instance->Construct();
    }
    return s_Instance;
}

// One sealed delegate class per query signature.
#define VORUN_PHYSICS_QUERY(Query)                                                                                     \
    TORVIC_CLASS(kUIAssembly, Query, System::MulticastDelegate, "VorunEngine.UI", #Query,                              \
                 kTorvicTypeNestedPublic | kTorvicTypeSealed)                                                          \
    {                                                                                                                  \
        NestedIn<PhysicsQueryBinding>();                                                                               \
        Method<&Query::Invoke>("Invoke");                                                                              \
    }

VORUN_PHYSICS_QUERY(SingleHit3DQuery)
VORUN_PHYSICS_QUERY(AllHits3DQuery)
VORUN_PHYSICS_QUERY(SingleHit2DQuery)
VORUN_PHYSICS_QUERY(AllIntersections2DQuery)
VORUN_PHYSICS_QUERY(IntersectionsInto2DQuery)
VORUN_PHYSICS_QUERY(HitsInto3DQuery)
#undef VORUN_PHYSICS_QUERY

TORVIC_CLASS(kUIAssembly, PhysicsQueryBinding, System::Object, "VorunEngine.UI", "PhysicsQueryBinding", kUIClass)
{
    Field("singleHit3D", &PhysicsQueryBinding::singleHit3D);
    Field("allHits3D", &PhysicsQueryBinding::allHits3D);
    Field("singleHit2D", &PhysicsQueryBinding::singleHit2D);
    Field("allIntersections2D", &PhysicsQueryBinding::allIntersections2D);
    Field("intersectionsInto2D", &PhysicsQueryBinding::intersectionsInto2D);
    Field("hitsInto3D", &PhysicsQueryBinding::hitsInto3D);
    StaticField("s_Instance", &PhysicsQueryBinding::s_Instance, kTorvicFieldPrivate);
    Constructor<&PhysicsQueryBinding::Construct>();
    Method<&PhysicsQueryBinding::get_instance>("get_instance");
}
} // namespace Managed::VorunEngine::UI

// Feeds arbitrary bytes to the stored forms of the physics settings, a physic material, a box
// collider and a rigid body, then puts the three on a game object over a static ground and steps
// the scene ten times. Input: a mode byte (bit 0 checked read through each class's own type
// tree, bit 1 other byte order), then four sections, each a little-endian 16-bit length and that
// many bytes, in the order PhysicsManager, PhysicMaterial, BoxCollider, Rigidbody (a missing
// section reads nothing). Checks: the read settings are in their ranges (subdivisions 1..16,
// bounds extents finite and not negative, solver iterations 1..255, contact offset above zero,
// body mass 1e-7..1e9); after the objects are gone the scene is made anew from the read scene
// settings.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/JobPoolsFuzz.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cmath>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

const RuntimeType* const* Classes()
{
    static const RuntimeType* const s_Classes[4] = {PhysicsManager::GetClassType(), PhysicMaterial::GetClassType(),
                                                    BoxCollider::GetClassType(), Rigidbody::GetClassType()};
    return s_Classes;
}
std::vector<TypeTree*> g_Trees;

Object* Make(const RuntimeType* type)
{
    Object* object = Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    return object;
}

GameObject& MakeObject(const Vector3f& position, std::vector<Object*>& made)
{
    GameObject& gameObject = *static_cast<GameObject*>(Make(GameObject::GetClassType()));
    gameObject.OnCreatedOrLoaded(0);
    Transform& transform = *static_cast<Transform*>(Make(Transform::GetClassType()));
    AddComponent(gameObject, transform);
    transform.SetPosition(position);
    gameObject.Activate();
    made.push_back(&gameObject);
    made.push_back(&transform);
    return gameObject;
}

bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeJobSystem();
    InitializeObjectModel(&RegisterPhysicsClasses);
    InitializeManagerContext();
    InitializePhysicsModule();
    for (int i = 0; i < 4; ++i)
    {
        Object* prototype = Make(Classes()[i]);
        g_Trees.push_back(new TypeTree());
        BuildTypeTreeForObject(*prototype, *g_Trees.back(), 0);
        DestroySingleObject(prototype);
    }
    FillJobPoolsForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const uint32_t options = (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u;
    size_t offset = 1;
    Object* objects[4];
    for (int i = 0; i < 4; ++i)
    {
        objects[i] = Make(Classes()[i]);
        size_t length = 0;
        if (offset + 2 <= size)
        {
            length = static_cast<size_t>(data[offset]) | (static_cast<size_t>(data[offset + 1]) << 8);
            offset += 2;
        }
        length = std::min(length, size - offset);
        const InMemoryTransfer::Bytes bytes(data + offset, data + offset + length);
        offset += length;
        if (bytes.empty())
            continue;
        Object& object = *objects[i];
        if ((mode & 1) == 0)
            InMemoryTransfer::ReadStreamOf(
                bytes, [&](auto& transfer) { TransferObjectRoot(object, transfer); }, options);
        else
            InMemoryTransfer::ReadCheckedOf(
                *g_Trees[static_cast<size_t>(i)], bytes, [&](auto& transfer) { TransferObjectRoot(object, transfer); },
                options);
        object.CheckConsistency();
    }
    PhysicsManager& manager = *static_cast<PhysicsManager*>(objects[0]);
    FUZZ_CHECK(manager.GetWorldSubdivisions() >= 1 && manager.GetWorldSubdivisions() <= 16);
    const Vector3f extent = manager.GetWorldBounds().GetExtent();
    FUZZ_CHECK(IsFinite(extent) && extent.x >= 0.0f && extent.y >= 0.0f && extent.z >= 0.0f);
    FUZZ_CHECK(manager.GetDefaultSolverIterations() >= 1 && manager.GetDefaultSolverIterations() <= 255);
    FUZZ_CHECK(manager.GetDefaultSolverVelocityIterations() >= 1 &&
               manager.GetDefaultSolverVelocityIterations() <= 255);
    FUZZ_CHECK(manager.GetDefaultContactOffset() > 0.0f);
    SetManagerPtrInContext(kPhysicsManager, &manager);
    manager.OnCreatedOrLoaded(0);
    objects[1]->OnCreatedOrLoaded(0);

    std::vector<Object*> made;
    BoxCollider& ground = *static_cast<BoxCollider*>(Make(BoxCollider::GetClassType()));
    ground.SetSize(Vector3f(20.0f, 1.0f, 20.0f));
    AddComponent(MakeObject(Vector3f(0.0f, -0.5f, 0.0f), made), ground);
    made.push_back(&ground);
    GameObject& gameObject = MakeObject(Vector3f(0.0f, 2.0f, 0.0f), made);
    BoxCollider& box = *static_cast<BoxCollider*>(objects[2]);
    Rigidbody& body = *static_cast<Rigidbody*>(objects[3]);
    AddComponent(gameObject, box);
    AddComponent(gameObject, body);
    FUZZ_CHECK(body.GetMass() >= Rigidbody::kMinMass && body.GetMass() <= Rigidbody::kMaxMass);
    for (int step = 0; step < 10; ++step)
        manager.Simulate(0.02f);
    manager.ApplyInterpolation(manager.GetStepStartTime() + 0.01);

    DestroySingleObject(&body);
    DestroySingleObject(&box);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        DestroySingleObject(*it);
    DestroySingleObject(objects[1]);
    // A level change with nothing left makes the scene anew from the read scene settings.
    PhysicsManager::RecreateSceneIfEmpty();
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    DestroySingleObject(&manager);
    return 0;
}

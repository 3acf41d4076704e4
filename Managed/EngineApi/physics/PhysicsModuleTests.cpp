// The physics module's managed classes over the engine's own internal calls, in a kit scene of
// real colliders and bodies.
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/physics/ParticleSystemModule.h"
#include "Managed/EngineApi/physics/Physics2DModule.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/EngineApi/physics/PhysicsModuleCollision.h"
#include "Managed/EngineApi/physics/PhysicsModuleRaycast.h"
#include "Modules/Physics/PhysicsScriptingTestFixture.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;

class ManagedPhysicsTest : public PhysicsScriptingTest
{
  protected:
    template <typename T> static T* WrapperOf(Object& object)
    {
        return reinterpret_cast<T*>(ScriptingWrapperForObject(&object));
    }
    static const void* NativeOf(const void* wrapper)
    {
        return wrapper != nullptr ? static_cast<const Api::Object*>(wrapper)->m_CachedPtr : nullptr;
    }
};

// Each form's trailing defaults (infinity, every layer but "Ignore Raycast" (-5), the global
// trigger choice) show in what it finds. Every lane is a ray along +z from x = 10 * lane with one
// box of its own: a near box on layer 0, a box on layer 2, a box on layer 3, a trigger on layer 3
// (the global choice skips triggers here), and a box on layer 0 beyond a distance of 10.
TEST_F(ManagedPhysicsTest, EveryRaycastFormFillsInExactlyTheTrailingDefaults)
{
    Manager().SetQueriesHitTriggers(false);
    struct Lane
    {
        int32_t layer;
        bool trigger;
        float z;
    };
    const Lane lanes[] = {{0, false, 5.0f}, {2, false, 5.0f}, {3, false, 5.0f}, {3, true, 5.0f}, {0, false, 20.0f}};
    std::vector<BoxCollider*> boxes;
    for (size_t i = 0; i < std::size(lanes); ++i)
    {
        GameObject& object = MakeObject("Lane", Vector3f(10.0f * static_cast<float>(i), 0.0f, lanes[i].z));
        object.SetLayer(static_cast<uint32_t>(lanes[i].layer));
        BoxCollider& box = AddBox(object);
        box.SetIsTrigger(lanes[i].trigger);
        boxes.push_back(&box);
    }

    const Api::Vector3 d{0, 0, 1};
    const float infinity = std::numeric_limits<float>::infinity();
    const auto trigger = Api::QueryTriggerInteraction::HitTriggers;
    enum Form
    {
        kTest,
        kHit,
        kAll
    };
    // The call in a lane: whether it found something, and the collider it names (hit forms).
    struct Found
    {
        bool any = false;
        int32_t collider = 0;
    };
    using Call = std::function<Found(const Api::Vector3& origin)>;
    const auto test = [](auto cast) -> Call { return [cast](const Api::Vector3& o) { return Found{cast(o), 0}; }; };
    const auto hit = [](auto cast) -> Call
    {
        return [cast](const Api::Vector3& o)
        {
            Api::RaycastHit h{};
            const bool any = cast(o, h);
            return Found{any, h.colliderInstanceId};
        };
    };
    const auto all = [](auto cast) -> Call
    {
        return [cast](const Api::Vector3& o)
        {
            auto* hits = cast(o);
            const bool any = TorvicArrayLength(hits) > 0;
            return Found{any, any ? TorvicArrayAt(hits, 0).colliderInstanceId : 0};
        };
    };
    const auto ray = [](const Api::Vector3& o) { return Api::Ray{o, Api::Vector3{0, 0, 1}}; };
    using P = Api::Physics;
    using H = Api::RaycastHit;
    const struct
    {
        const char* what;
        Call call;
        float maxDistance;
        int32_t layerMask;
        bool hitsTriggers;
    } cases[] = {
        {"vectors", test([&](auto o) { return P::Raycast(o, d); }), infinity, -5, false},
        {"vectors, distance", test([&](auto o) { return P::Raycast(o, d, 10.0f); }), 10.0f, -5, false},
        {"vectors, mask", test([&](auto o) { return P::Raycast(o, d, 10.0f, 8); }), 10.0f, 8, false},
        {"vectors, all", test([&](auto o) { return P::Raycast(o, d, 10.0f, 8, trigger); }), 10.0f, 8, true},
        {"vectors, hit", hit([&](auto o, H& h) { return P::Raycast(o, d, h); }), infinity, -5, false},
        {"vectors, hit, distance", hit([&](auto o, H& h) { return P::Raycast(o, d, h, 10.0f); }), 10.0f, -5, false},
        {"vectors, hit, mask", hit([&](auto o, H& h) { return P::Raycast(o, d, h, 10.0f, 8); }), 10.0f, 8, false},
        {"vectors, hit, all", hit([&](auto o, H& h) { return P::Raycast(o, d, h, 10.0f, 8, trigger); }), 10.0f, 8,
         true},
        {"ray", test([&](auto o) { return P::Raycast(ray(o)); }), infinity, -5, false},
        {"ray, distance", test([&](auto o) { return P::Raycast(ray(o), 10.0f); }), 10.0f, -5, false},
        {"ray, mask", test([&](auto o) { return P::Raycast(ray(o), 10.0f, 8); }), 10.0f, 8, false},
        {"ray, all", test([&](auto o) { return P::Raycast(ray(o), 10.0f, 8, trigger); }), 10.0f, 8, true},
        {"ray, hit", hit([&](auto o, H& h) { return P::Raycast(ray(o), h); }), infinity, -5, false},
        {"ray, hit, distance", hit([&](auto o, H& h) { return P::Raycast(ray(o), h, 10.0f); }), 10.0f, -5, false},
        {"ray, hit, mask", hit([&](auto o, H& h) { return P::Raycast(ray(o), h, 10.0f, 8); }), 10.0f, 8, false},
        {"ray, hit, all", hit([&](auto o, H& h) { return P::Raycast(ray(o), h, 10.0f, 8, trigger); }), 10.0f, 8, true},
        {"all ray", all([&](auto o) { return P::RaycastAll(ray(o)); }), infinity, -5, false},
        {"all ray, distance", all([&](auto o) { return P::RaycastAll(ray(o), 10.0f); }), 10.0f, -5, false},
        {"all ray, mask", all([&](auto o) { return P::RaycastAll(ray(o), 10.0f, 8); }), 10.0f, 8, false},
        {"all ray, all", all([&](auto o) { return P::RaycastAll(ray(o), 10.0f, 8, trigger); }), 10.0f, 8, true},
        {"all vectors", all([&](auto o) { return P::RaycastAll(o, d); }), infinity, -5, false},
        {"all vectors, distance", all([&](auto o) { return P::RaycastAll(o, d, 10.0f); }), 10.0f, -5, false},
        {"all vectors, mask", all([&](auto o) { return P::RaycastAll(o, d, 10.0f, 8); }), 10.0f, 8, false},
        {"all vectors, all", all([&](auto o) { return P::RaycastAll(o, d, 10.0f, 8, trigger); }), 10.0f, 8, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < std::size(lanes); ++i)
        {
            SCOPED_TRACE(i);
            const bool expected = (c.layerMask & (1 << lanes[i].layer)) != 0 && (!lanes[i].trigger || c.hitsTriggers) &&
                                  lanes[i].z - 0.5f < c.maxDistance;
            const Found found = c.call(Api::Vector3{10.0f * static_cast<float>(i), 0.0f, 0.0f});
            EXPECT_EQ(found.any, expected);
            if (found.any && found.collider != 0)
            {
                EXPECT_EQ(found.collider, boxes[i]->GetInstanceID());
            }
        }
    }
}

TEST_F(ManagedPhysicsTest, HitAccessorsLookTheColliderUpOnEveryCall)
{
    GameObject& carried = MakeObject("Carried", Vector3f(0.0f, 0.0f, 5.0f));
    BoxCollider& withBody = AddBox(carried);
    Rigidbody& body = AddBody(carried);
    GameObject& still = MakeObject("Still", Vector3f(10.0f, 0.0f, 5.0f));
    BoxCollider& alone = AddBox(still);

    const struct
    {
        const char* what;
        int32_t id;
        Object* collider;
        Object* rigidbody;
        Object* transform;
    } cases[] = {
        {"a collider on a body", withBody.GetInstanceID(), &withBody, &body, &TransformOf(carried)},
        {"a collider without a body", alone.GetInstanceID(), &alone, nullptr, &TransformOf(still)},
        {"an object that is no collider", body.GetInstanceID(), nullptr, nullptr, nullptr},
        {"no collider", 0, nullptr, nullptr, nullptr},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        Api::RaycastHit hit{};
        hit.colliderInstanceId = test.id;
        EXPECT_EQ(NativeOf(hit.get_collider()), test.collider);
        EXPECT_EQ(NativeOf(hit.get_rigidbody()), test.rigidbody);
        EXPECT_EQ(NativeOf(hit.get_transform()), test.transform);
    }

    // A hit taken before its collider goes names nothing afterwards.
    Api::RaycastHit stale{};
    ASSERT_TRUE(Api::Physics::Raycast(Api::Vector3{10.0f, 0.0f, 0.0f}, Api::Vector3{0, 0, 1}, stale));
    ASSERT_EQ(NativeOf(stale.get_collider()), &alone);
    DestroySingleObject(&alone);
    EXPECT_EQ(stale.get_collider(), nullptr);
    EXPECT_EQ(stale.get_rigidbody(), nullptr);
    EXPECT_EQ(stale.get_transform(), nullptr);
}

TEST_F(ManagedPhysicsTest, CollidersAndBodiesForwardCopiesOfTheirVectors)
{
    GameObject& object = MakeObject("Mover", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& box = AddBox(object);
    Rigidbody& body = AddBody(object);
    Api::Vector3 center{1, 2, 3};
    WrapperOf<Api::BoxCollider>(box)->set_center(center);
    center.x = 9.0f;
    WrapperOf<Api::BoxCollider>(box)->set_size({4, 5, 6});
    WrapperOf<Api::Rigidbody>(body)->MovePosition({7, 8, 9});
    WrapperOf<Api::Rigidbody>(body)->MoveRotation({0.0f, 0.0f, 0.3826834f, 0.9238795f});
    EXPECT_EQ(box.GetCenter(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(box.GetSize(), Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(body.GetPosition(), Vector3f(7.0f, 8.0f, 9.0f));
    EXPECT_NEAR(body.GetRotation().z, 0.3826834f, 1e-6f);
}

TEST_F(ManagedPhysicsTest, ParticleSettersWriteTheirBytesAndSetParticlesHasNoEngineSide)
{
    Api::ParticleSystemParticle particle;
    std::memset(&particle, 0xAB, sizeof(particle));
    particle.set_startSize(2.0f);
    particle.set_position({1, 2, 3});
    particle.set_startColor({10, 20, 30, 40});
    const auto* bytes = reinterpret_cast<const unsigned char*>(&particle);
    float size[3];
    std::memcpy(size, bytes + 84, sizeof(size));
    EXPECT_EQ(size[0], 2.0f);
    EXPECT_EQ(size[1], 2.0f);
    EXPECT_EQ(size[2], 2.0f);
    float position[3];
    std::memcpy(position, bytes, sizeof(position));
    EXPECT_EQ(position[2], 3.0f);
    EXPECT_EQ(bytes[96], 10);
    EXPECT_EQ(bytes[99], 40);
    EXPECT_EQ(bytes[100], 0xAB) << "the bytes after the colour are the particle system's";
    EXPECT_EQ(bytes[12], 0xAB);
    EXPECT_EQ(TorvicClassOf<Api::ParticleSystemParticle>()->instanceSize -
                  static_cast<int32_t>(kTorvicObjectHeaderSize),
              120);

    // This build leaves the particle system out: the call has no native.
    auto* system = reinterpret_cast<Api::ParticleSystem*>(torvic_object_new(TorvicClassOf<Api::ParticleSystem>()));
    auto* particles = Managed::System::Collections::Generic::TorvicNewArrayOf<Api::ParticleSystemParticle>(3);
    ScriptingObjectPtr exception = ExceptionRaisedBy([&] { system->SetParticles(particles, -1); });
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ManagedExceptionClassName(exception), "System.MissingMethodException");
}

TEST_F(ManagedPhysicsTest, CollisionsNameTheBodyBeforeTheColliderAndContactsLookTheirCollidersUp)
{
    GameObject& carried = MakeObject("Carried", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject& child = MakeObject("Child", Vector3f(0.0f, 1.0f, 0.0f), &TransformOf(carried));
    BoxCollider& collider = AddBox(child);
    Rigidbody& body = AddBody(carried);
    auto* collision = reinterpret_cast<Api::Collision*>(torvic_object_new(TorvicClassOf<Api::Collision>()));
    collision->m_Collider = WrapperOf<Api::Collider>(collider);
    EXPECT_EQ(NativeOf(collision->get_transform()), &TransformOf(child));
    EXPECT_EQ(NativeOf(collision->get_gameObject()), &child);
    collision->m_Rigidbody = WrapperOf<Api::Rigidbody>(body);
    EXPECT_EQ(NativeOf(collision->get_transform()), &TransformOf(carried));
    EXPECT_EQ(NativeOf(collision->get_gameObject()), &carried);
    DestroySingleObject(&body);
    EXPECT_EQ(NativeOf(collision->get_transform()), &TransformOf(child)) << "a destroyed body counts as none";

    GameObject& gone = MakeObject("Gone", Vector3f(5.0f, 0.0f, 0.0f));
    BoxCollider& other = AddBox(gone);
    Api::ContactPoint contact{{0, 0, 0}, {0, 1, 0}, collider.GetInstanceID(), other.GetInstanceID(), -0.01f};
    EXPECT_EQ(NativeOf(contact.get_thisCollider()), &collider);
    EXPECT_EQ(NativeOf(contact.get_otherCollider()), &other);
    DestroySingleObject(&other);
    EXPECT_EQ(contact.get_otherCollider(), nullptr);
}

TEST_F(ManagedPhysicsTest, TwoDimensionalHitsAcceptOnlyTwoDimensionalColliders)
{
    BoxCollider& box = AddBox(MakeObject("Box", Vector3f(0.0f, 0.0f, 0.0f)));
    Api::RaycastHit2D hit{};
    hit.colliderInstanceId = box.GetInstanceID();
    EXPECT_EQ(hit.get_collider(), nullptr);
    hit.colliderInstanceId = 0;
    EXPECT_EQ(hit.get_collider(), nullptr);

    torvic_class_init(TorvicClassOf<Api::Physics2D>());
    ASSERT_NE(Api::Physics2D::s_LastDisabledRigidbody2D, nullptr);
    EXPECT_EQ(Api::Physics2D::s_LastDisabledRigidbody2D->_size, 0);
}
} // namespace

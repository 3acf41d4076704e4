#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/physics/ParticleSystemModule.h"
#include "Managed/EngineApi/physics/Physics2DModule.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/EngineApi/physics/PhysicsModuleCollision.h"
#include "Managed/EngineApi/physics/PhysicsModuleRaycast.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;

// The engine's side, as these tests stand in for it.
struct Cast
{
    Vector3 origin;
    Vector3 direction;
    uint32_t maxDistanceBits;
    int32_t layerMask;
    int32_t trigger;
    std::string form;
};
std::vector<Cast> g_Casts;
RaycastHit g_NextHit{};

void Record(const char* form, const Vector3* origin, const Vector3* direction, float maxDistance, int32_t mask,
            QueryTriggerInteraction trigger)
{
    g_Casts.push_back(
        {*origin, *direction, std::bit_cast<uint32_t>(maxDistance), mask, static_cast<int32_t>(trigger), form});
}
bool RaycastTestNative(Vector3* origin, Vector3* direction, float maxDistance, int32_t mask, QueryTriggerInteraction t)
{
    Record("test", origin, direction, maxDistance, mask, t);
    return true;
}
bool RaycastNative(Vector3* origin, Vector3* direction, RaycastHit* hit, float maxDistance, int32_t mask,
                   QueryTriggerInteraction t)
{
    Record("hit", origin, direction, maxDistance, mask, t);
    *hit = g_NextHit;
    return true;
}
TorvicArrayOf<RaycastHit>* RaycastAllNative(Vector3* origin, Vector3* direction, float maxDistance, int32_t mask,
                                            QueryTriggerInteraction t)
{
    Record("all", origin, direction, maxDistance, mask, t);
    return Managed::System::Collections::Generic::TorvicNewArrayOf<RaycastHit>(1);
}

// Engine objects by instance id, each collider's body and each component's transform.
std::map<int32_t, Object*> g_Objects;
int32_t g_Lookups = 0;
std::map<Collider*, Rigidbody*> g_Bodies;
std::map<Component*, Transform*> g_Transforms;
Object* FindNative(int32_t id)
{
    ++g_Lookups;
    const auto found = g_Objects.find(id);
    return found != g_Objects.end() ? found->second : nullptr;
}
Rigidbody* AttachedBodyNative(Collider* collider) { return g_Bodies[collider]; }
Transform* TransformNative(Component* component) { return g_Transforms[component]; }
GameObject* GameObjectNative(Component*) { return nullptr; }

std::vector<std::string> g_Calls;
std::string Text(const Vector3& v)
{
    return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
}
void SetCenterNative(BoxCollider*, Vector3* v) { g_Calls.push_back("center " + Text(*v)); }
void SetSizeNative(BoxCollider*, Vector3* v) { g_Calls.push_back("size " + Text(*v)); }
void MovePositionNative(Rigidbody* body, Vector3* v) { g_Calls.push_back("move " + Text(*v)); }
void MoveRotationNative(Rigidbody* body, Quaternion* q) { g_Calls.push_back("rotate " + std::to_string(q->w)); }
void SetParticlesNative(ParticleSystem*, TorvicArrayOf<ParticleSystemParticle>* particles, int32_t size)
{
    g_Calls.push_back("particles " + std::to_string(TorvicArrayLength(particles)) + " " + std::to_string(size));
}

template <class T> T* NewEngineObject(bool alive = true)
{
    T* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    object->m_CachedPtr = alive ? reinterpret_cast<void*>(0x10) : nullptr;
    return object;
}

class ManagedPhysicsTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        EnsureTestScriptingRuntime();
        const std::pair<const char*, const void*> natives[] = {
            {"VorunEngine.Physics::INTERNAL_CALL_Internal_RaycastTest",
             reinterpret_cast<const void*>(&RaycastTestNative)},
            {"VorunEngine.Physics::INTERNAL_CALL_Internal_Raycast", reinterpret_cast<const void*>(&RaycastNative)},
            {"VorunEngine.Physics::INTERNAL_CALL_RaycastAll", reinterpret_cast<const void*>(&RaycastAllNative)},
            {"VorunEngine.Object::FindObjectFromInstanceID", reinterpret_cast<const void*>(&FindNative)},
            {"VorunEngine.Collider::get_attachedRigidbody", reinterpret_cast<const void*>(&AttachedBodyNative)},
            {"VorunEngine.Component::get_transform", reinterpret_cast<const void*>(&TransformNative)},
            {"VorunEngine.Component::get_gameObject", reinterpret_cast<const void*>(&GameObjectNative)},
            {"VorunEngine.BoxCollider::INTERNAL_set_center", reinterpret_cast<const void*>(&SetCenterNative)},
            {"VorunEngine.BoxCollider::INTERNAL_set_size", reinterpret_cast<const void*>(&SetSizeNative)},
            {"VorunEngine.Rigidbody::INTERNAL_CALL_MovePosition", reinterpret_cast<const void*>(&MovePositionNative)},
            {"VorunEngine.Rigidbody::INTERNAL_CALL_MoveRotation", reinterpret_cast<const void*>(&MoveRotationNative)},
            {"VorunEngine.ParticleSystem::SetParticles", reinterpret_cast<const void*>(&SetParticlesNative)},
        };
        for (const auto& [name, function] : natives)
            torvic_add_internal_call(name, function);
    }
    void SetUp() override
    {
        g_Casts.clear();
        g_Calls.clear();
        g_Objects.clear();
        g_Bodies.clear();
        g_Transforms.clear();
        g_Lookups = 0;
    }
};

TEST_F(ManagedPhysicsTest, EveryRaycastFormFillsInExactlyTheTrailingDefaults)
{
    const Vector3 o{1, 2, 3};
    const Vector3 d{0, 0, 1};
    const Ray ray{o, d};
    RaycastHit hit{};
    const uint32_t inf = 0x7F800000u;
    const uint32_t ten = std::bit_cast<uint32_t>(10.0f);
    const auto trigger = QueryTriggerInteraction::HitTriggers;
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* form;
        uint32_t maxDistanceBits;
        int32_t layerMask;
        int32_t trigger;
    } cases[] = {
        {"vectors", [&] { Physics::Raycast(o, d); }, "test", inf, -5, 0},
        {"vectors, distance", [&] { Physics::Raycast(o, d, 10.0f); }, "test", ten, -5, 0},
        {"vectors, mask", [&] { Physics::Raycast(o, d, 10.0f, 8); }, "test", ten, 8, 0},
        {"vectors, all", [&] { Physics::Raycast(o, d, 10.0f, 8, trigger); }, "test", ten, 8, 2},
        {"vectors, hit", [&] { Physics::Raycast(o, d, hit); }, "hit", inf, -5, 0},
        {"vectors, hit, distance", [&] { Physics::Raycast(o, d, hit, 10.0f); }, "hit", ten, -5, 0},
        {"vectors, hit, mask", [&] { Physics::Raycast(o, d, hit, 10.0f, 8); }, "hit", ten, 8, 0},
        {"vectors, hit, all", [&] { Physics::Raycast(o, d, hit, 10.0f, 8, trigger); }, "hit", ten, 8, 2},
        {"ray", [&] { Physics::Raycast(ray); }, "test", inf, -5, 0},
        {"ray, distance", [&] { Physics::Raycast(ray, 10.0f); }, "test", ten, -5, 0},
        {"ray, mask", [&] { Physics::Raycast(ray, 10.0f, 8); }, "test", ten, 8, 0},
        {"ray, all", [&] { Physics::Raycast(ray, 10.0f, 8, trigger); }, "test", ten, 8, 2},
        {"ray, hit", [&] { Physics::Raycast(ray, hit); }, "hit", inf, -5, 0},
        {"ray, hit, distance", [&] { Physics::Raycast(ray, hit, 10.0f); }, "hit", ten, -5, 0},
        {"ray, hit, mask", [&] { Physics::Raycast(ray, hit, 10.0f, 8); }, "hit", ten, 8, 0},
        {"ray, hit, all", [&] { Physics::Raycast(ray, hit, 10.0f, 8, trigger); }, "hit", ten, 8, 2},
        {"all ray", [&] { Physics::RaycastAll(ray); }, "all", inf, -5, 0},
        {"all ray, distance", [&] { Physics::RaycastAll(ray, 10.0f); }, "all", ten, -5, 0},
        {"all ray, mask", [&] { Physics::RaycastAll(ray, 10.0f, 8); }, "all", ten, 8, 0},
        {"all ray, all", [&] { Physics::RaycastAll(ray, 10.0f, 8, trigger); }, "all", ten, 8, 2},
        {"all vectors", [&] { Physics::RaycastAll(o, d); }, "all", inf, -5, 0},
        {"all vectors, distance", [&] { Physics::RaycastAll(o, d, 10.0f); }, "all", ten, -5, 0},
        {"all vectors, mask", [&] { Physics::RaycastAll(o, d, 10.0f, 8); }, "all", ten, 8, 0},
        {"all vectors, all", [&] { Physics::RaycastAll(o, d, 10.0f, 8, trigger); }, "all", ten, 8, 2},
    };
    for (const auto& test : cases)
    {
        g_Casts.clear();
        test.call();
        ASSERT_EQ(g_Casts.size(), 1u) << test.what;
        const Cast& cast = g_Casts[0];
        EXPECT_EQ(cast.form, test.form) << test.what;
        EXPECT_EQ(Text(cast.origin), Text(o)) << test.what;
        EXPECT_EQ(Text(cast.direction), Text(d)) << test.what;
        EXPECT_EQ(cast.maxDistanceBits, test.maxDistanceBits) << test.what;
        EXPECT_EQ(cast.layerMask, test.layerMask) << test.what;
        EXPECT_EQ(cast.trigger, test.trigger) << test.what;
    }
}

TEST_F(ManagedPhysicsTest, HitAccessorsLookTheColliderUpOnEveryCall)
{
    auto* withBody = NewEngineObject<BoxCollider>();
    auto* alone = NewEngineObject<SphereCollider>();
    auto* destroyed = NewEngineObject<BoxCollider>(false);
    auto* body = NewEngineObject<Rigidbody>();
    auto* notACollider = NewEngineObject<Rigidbody>();
    auto* bodyTransform = NewEngineObject<Transform>();
    auto* colliderTransform = NewEngineObject<Transform>();
    g_Objects = {{1, withBody}, {2, alone}, {3, destroyed}, {4, notACollider}};
    g_Bodies = {{withBody, body}};
    g_Transforms = {{body, bodyTransform}, {alone, colliderTransform}};

    const struct
    {
        const char* what;
        int32_t id;
        Collider* collider;
        Rigidbody* rigidbody;
        Transform* transform;
    } cases[] = {
        {"a collider on a body", 1, withBody, body, bodyTransform},
        {"a collider without a body", 2, alone, nullptr, colliderTransform},
        {"an object that is no collider", 4, nullptr, nullptr, nullptr},
        {"no collider", 0, nullptr, nullptr, nullptr},
    };
    for (const auto& test : cases)
    {
        RaycastHit hit{};
        hit.colliderInstanceId = test.id;
        EXPECT_EQ(hit.get_collider(), test.collider) << test.what;
        EXPECT_EQ(hit.get_rigidbody(), test.rigidbody) << test.what;
        EXPECT_EQ(hit.get_transform(), test.transform) << test.what;
    }

    // A collider destroyed since the cast: the engine-object test reads it as null.
    RaycastHit stale{};
    stale.colliderInstanceId = 3;
    EXPECT_EQ(stale.get_rigidbody(), nullptr);
    EXPECT_EQ(stale.get_transform(), nullptr);

    RaycastHit hit{};
    hit.colliderInstanceId = 1;
    g_Lookups = 0;
    hit.get_rigidbody();
    EXPECT_EQ(g_Lookups, 2) << "the test and the body each look the collider up";
}

TEST_F(ManagedPhysicsTest, CollidersAndBodiesForwardCopiesOfTheirVectors)
{
    auto* box = NewEngineObject<BoxCollider>();
    box->set_center({1, 2, 3});
    box->set_size({4, 5, 6});
    auto* body = NewEngineObject<Rigidbody>();
    body->MovePosition({7, 8, 9});
    body->MoveRotation({0, 0, 0, 1});
    const std::vector<std::string> expected = {"center " + Text({1, 2, 3}), "size " + Text({4, 5, 6}),
                                               "move " + Text({7, 8, 9}), "rotate " + std::to_string(1.0f)};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(ManagedPhysicsTest, ParticleSettersWriteTheirBytesAndSetParticlesForwardsTheSize)
{
    ParticleSystemParticle particle;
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

    auto* system = NewEngineObject<ParticleSystem>();
    auto* particles = Managed::System::Collections::Generic::TorvicNewArrayOf<ParticleSystemParticle>(3);
    system->SetParticles(particles, -1);
    EXPECT_EQ(g_Calls, std::vector<std::string>{"particles 3 -1"});
    EXPECT_EQ(TorvicClassOf<ParticleSystemParticle>()->instanceSize - static_cast<int32_t>(kTorvicObjectHeaderSize),
              120);
}

TEST_F(ManagedPhysicsTest, CollisionsNameTheBodyBeforeTheColliderAndContactsLookTheirCollidersUp)
{
    auto* collider = NewEngineObject<BoxCollider>();
    auto* body = NewEngineObject<Rigidbody>();
    auto* bodyTransform = NewEngineObject<Transform>();
    auto* colliderTransform = NewEngineObject<Transform>();
    g_Transforms = {{body, bodyTransform}, {collider, colliderTransform}};
    auto* collision = reinterpret_cast<Collision*>(torvic_object_new(TorvicClassOf<Collision>()));
    collision->m_Collider = collider;
    EXPECT_EQ(collision->get_transform(), colliderTransform);
    collision->m_Rigidbody = body;
    EXPECT_EQ(collision->get_transform(), bodyTransform);
    collision->m_Rigidbody = NewEngineObject<Rigidbody>(false);
    EXPECT_EQ(collision->get_transform(), colliderTransform) << "a destroyed body counts as none";

    g_Objects = {{5, collider}};
    ContactPoint contact{{0, 0, 0}, {0, 1, 0}, 5, 6, -0.01f};
    EXPECT_EQ(contact.get_thisCollider(), collider);
    EXPECT_EQ(contact.get_otherCollider(), nullptr);
}

TEST_F(ManagedPhysicsTest, TwoDimensionalHitsAcceptOnlyTwoDimensionalColliders)
{
    auto* collider2D = NewEngineObject<Collider2D>();
    g_Objects = {{1, collider2D}, {2, NewEngineObject<BoxCollider>()}};
    RaycastHit2D hit{};
    hit.colliderInstanceId = 1;
    EXPECT_EQ(hit.get_collider(), collider2D);
    hit.colliderInstanceId = 2;
    EXPECT_EQ(hit.get_collider(), nullptr);

    torvic_class_init(TorvicClassOf<Physics2D>());
    ASSERT_NE(Physics2D::s_LastDisabledRigidbody2D, nullptr);
    EXPECT_EQ(Physics2D::s_LastDisabledRigidbody2D->_size, 0);
}
} // namespace

// Physics over a written data folder: the physics settings loaded from "globalgamemanagers", a
// scene with a camera at (0, 0.5, -10) looking along +z, a static ground box of a written material
// and a falling unit box with a body, loaded through the real player loop and run for 3 s on the
// scripted clock in fixed steps of 0.02 s.
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/EngineApi/physics/PhysicsModuleCollision.h"
#include "Managed/EngineApi/physics/PhysicsModuleRaycast.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsDataFolderLoopEnvironment.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsMessageRecorder.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxMaterial.h"
#include "Platform/PhysX/PxShape.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The scene's MonoScript names this same assembly in m_AssemblyName; the two must stay equal for
// the script class to be found.
constexpr const char kScriptAssembly[] = "PhysicsEndToEndTests.dll";
} // namespace

namespace Managed::Game
{
// What the box's script was told and what its ray found.
std::vector<std::string> g_ScriptLog;
// Set by the test where a tap at the view's centre would be: the script casts the camera's
// centre ray in its next Update.
bool g_CastRequested = false;

// The native side of a script class defined at run time. DefineScriptClasses takes the instance
// size from this struct, so its fields are the layout of the managed instance.
struct LandingScript : System::Object
{
    void* m_CachedPtr;

    void OnCollisionEnter(VorunEngine::Collision* collision)
    {
        // The managed collider carries its native counterpart in m_CachedPtr. A missing collider
        // is logged as "?" instead of being followed.
        const auto* other = static_cast<const ::Collider*>(
            collision->m_Collider != nullptr ? collision->m_Collider->m_CachedPtr : nullptr);
        const VorunEngine::Vector3 impulse = collision->m_Impulse;
        char text[96];
        // The test cuts this text at fixed positions, so a change of wording or spacing here must
        // be matched there.
        std::snprintf(text, sizeof(text), "OnCollisionEnter %s %.2f",
                      other != nullptr ? other->GetGameObject().GetName() : "?",
                      std::sqrt(impulse.x * impulse.x + impulse.y * impulse.y + impulse.z * impulse.z));
        g_ScriptLog.emplace_back(text);
    }

    void Update()
    {
        if (!g_CastRequested)
            return;
        // Cleared before the cast, so one request gives one log entry however many frames follow.
        g_CastRequested = false;
        VorunEngine::RaycastHit hit{};
        // The origin and direction repeat the camera's place and view in the written scene; moving
        // that camera means changing these numbers too.
        const bool found = VorunEngine::Physics::Raycast(VorunEngine::Vector3{0.0f, 0.5f, -10.0f},
                                                         VorunEngine::Vector3{0.0f, 0.0f, 1.0f}, hit);
        char text[64];
        std::snprintf(text, sizeof(text), "Raycast %s %.3f", found ? "hit" : "missed", hit.distance);
        g_ScriptLog.emplace_back(text);
    }
};

// The script class derives from the engine's MonoBehaviour, itself defined at run time.
void DefineScriptClasses()
{
    ScriptingImagePtr image = torvic_image_create(kScriptAssembly);
    // Each test may ask for the classes again, so a class already in the image is left alone and
    // not defined twice.
    if (ScriptingClassFromName(image, "Game", "LandingScript") != nullptr)
        return;
    ScriptingClassPtr script = torvic_class_define(image, "Game", "LandingScript",
                                                   GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<LandingScript> builder(script);
    builder.Method<&LandingScript::OnCollisionEnter>("OnCollisionEnter");
    builder.Method<&LandingScript::Update>("Update");
    // The class is built by hand, so its size has to be given here; it covers the object header as
    // well as m_CachedPtr.
    script->instanceSize = static_cast<int32_t>(sizeof(LandingScript));
}
} // namespace Managed::Game

namespace
{
void RegisterClasses(TypeRegistry& registry)
{
    RegisterCameraClass(registry);
    RegisterMeshClass(registry);
    RegisterPhysicsClasses(registry);
    // The recorder is a test component that one test creates through its class type, so it must be
    // registered with the real classes.
    REGISTER_CLASS(PhysicsMessageRecorder);
}

// Runs during static initialisation, so the environment is in place before the tests start.
// GoogleTest takes ownership of it and deletes it.
testing::Environment* const g_Environment =
    testing::AddGlobalTestEnvironment(new PhysicsDataFolderLoopEnvironment(&RegisterClasses));

// The falling box's height after each fixed step that moved it.
std::vector<float> g_Heights;

// Returns the first body found, which is enough because each written scene holds a single
// Rigidbody. Null means the scene's objects do not exist yet, and the tests use that to wait for
// the load.
Rigidbody* FindBody()
{
    dynamic_array<Object*> bodies(kMemTempAlloc);
    Object::FindObjectsOfType(Rigidbody::GetClassType(), bodies, false);
    return bodies.empty() ? nullptr : static_cast<Rigidbody*>(bodies[0]);
}

// Stands in for the physics step in the player loop: it runs the real step first, then samples the
// height, so each entry is the position after that step.
void RecordedPhysicsFixedUpdate()
{
    PhysicsFixedUpdate();
    // Steps taken before the body is in the scene add no entry, which makes index 0 the first step
    // of the fall.
    if (Rigidbody* body = FindBody(); body != nullptr && body->IsInScene())
        g_Heights.push_back(body->GetGameObject().QueryTransform()->GetPosition().y);
}

class PhysicsEndToEndTest : public DataFolderLoopTest
{
  protected:
    void SetUp() override
    {
        g_Heights.clear();
        DataFolderLoopTest::SetUp();
        // The fixture's loop starts from the core systems alone.
        SetPhysicsPlayerLoopSystems(true);
        // Replaces the slot after the physics systems are set up, so the setup cannot put the
        // plain step back over the recorder.
        GetPlayerLoopCallbacks().updateFunctions[kFixedUpdatePhysicsFixedUpdate] = &RecordedPhysicsFixedUpdate;
    }
    void TearDown() override
    {
        DataFolderLoopTest::TearDown();
        // Sets the physics systems up again, so the recording function does not stay in the loop
        // after the test.
        SetPhysicsPlayerLoopSystems(true);
    }

    const char* Description() const override
    {
        // The ground box is 1 high and centred at y = -0.5, so its top lies at y = 0. The falling
        // box starts with its centre at 5 and rests with it at 0.5, a fall of 4.5. The ground's
        // material is asset 2 and the script is asset 3 in the shared assets file. The expected
        // heights, times and impulses in the tests follow from these numbers.
        return R"({
            "managers": [{"class": "TimeManager", "fields": {"Fixed Timestep": 0.02}},
                         {"class": "PhysicsManager", "fields": {"m_Gravity": {"x": 0, "y": -9.81, "z": 0}}}],
            "scenes": [
                {"path": "Assets/Scenes/Falling.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Camera", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
                    {"class": "Transform", "id": 2,
                     "fields": {"m_GameObject": {"ref": 1}, "m_LocalPosition": {"x": 0, "y": 0.5, "z": -10}}},
                    {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "GameObject", "id": 4,
                     "fields": {"m_Name": "Ground", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 5}}, {"component": {"ref": 6}}]}},
                    {"class": "Transform", "id": 5,
                     "fields": {"m_GameObject": {"ref": 4}, "m_LocalPosition": {"x": 0, "y": -0.5, "z": 0}}},
                    {"class": "BoxCollider", "id": 6,
                     "fields": {"m_GameObject": {"ref": 4}, "m_Size": {"x": 20, "y": 1, "z": 20},
                                "m_Material": {"file": "sharedassets0.assets", "ref": 2}}},
                    {"class": "GameObject", "id": 7,
                     "fields": {"m_Name": "Box", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 8}}, {"component": {"ref": 9}},
                                                {"component": {"ref": 10}}, {"component": {"ref": 11}}]}},
                    {"class": "Transform", "id": 8,
                     "fields": {"m_GameObject": {"ref": 7}, "m_LocalPosition": {"x": 0, "y": 5, "z": 0}}},
                    {"class": "BoxCollider", "id": 9, "fields": {"m_GameObject": {"ref": 7}}},
                    {"class": "Rigidbody", "id": 10, "fields": {"m_GameObject": {"ref": 7}, "m_Mass": 1}},
                    {"class": "MonoBehaviour", "id": 11,
                     "fields": {"m_GameObject": {"ref": 7}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 3}}}],
                 "assets": [
                    {"class": "PhysicMaterial", "id": 2,
                     "fields": {"m_Name": "Ground", "dynamicFriction": 0.8, "staticFriction": 0.9,
                                "bounciness": 0, "frictionCombine": 1}},
                    {"class": "MonoScript", "id": 3,
                     "fields": {"m_Name": "LandingScript", "m_ClassName": "LandingScript", "m_Namespace": "Game",
                                "m_AssemblyName": "PhysicsEndToEndTests.dll"}}]}
            ]
        })";
    }
    const char* ScriptAssembly() const override { return kScriptAssembly; }
    void DefineScriptClasses() override { Managed::Game::DefineScriptClasses(); }
    std::vector<const char*> ModuleAssemblies() const override { return {"VorunEngine.PhysicsModule.dll"}; }
    std::vector<ManagerContextSlot> LoadedManagers() const override
    {
        return {kBuildSettings, kTimeManager, kDelayedCallManager, kPhysicsManager};
    }

    // Loads the scene from a fresh clock and runs the frames, the load done by the end.
    void LoadAndRun(int frames)
    {
        // The clock is reset before the load so that every run takes its fixed steps from the same
        // start.
        GetTimeManager().ResetTime(true);
        LoadSceneOperation* load = LoadFirstScene();
        ASSERT_NE(load, nullptr);
        // A frame is as long as a fixed step, so 150 frames cover 3 s. The load completes during
        // these frames, so the body falls for slightly fewer steps.
        for (int frame = 0; frame < frames; ++frame)
            RunFrame(0.02);
        ASSERT_TRUE(load->IsDone());
        load->Release();
    }
};

TEST_F(PhysicsEndToEndTest, AWrittenBoxFallsOntoTheWrittenGroundAndSleeps)
{
    EXPECT_FLOAT_EQ(GetTimeManager().GetFixedDeltaTime(), 0.02f);
    ASSERT_NE(GetPhysicsManagerPtr(), nullptr);
    LoadAndRun(150);

    // Leaves up to ten of the 150 frames for loading.
    ASSERT_GE(g_Heights.size(), 140u) << "the scene's fixed steps";
    // Each step first adds gravity to the speed and then moves the body, so n steps fall g * dt *
    // dt * n * (n + 1) / 2. For n = 25 that is 9.81 * 0.0004 * 325 = 1.275, a height of 3.725.
    // Index 24 holds the 25th step.
    EXPECT_NEAR(g_Heights[24], 5.0f - 9.81f * 0.02f * 0.02f * 25.0f * 26.0f / 2.0f, 0.001f) << "after 25 steps";
    // The size stands for "not landed yet" and ends the search once it changes. A box that never
    // lands leaves about 3 s here and fails the time check below.
    size_t landing = g_Heights.size();
    for (size_t step = 0; step < g_Heights.size() && landing == g_Heights.size(); ++step)
        if (g_Heights[step] < 0.51f)
            landing = step + 1;
    // By the step formula the height is 0.574 after 47 steps, and step 48 is the first below 0.51.
    // That gives 0.96 s against 0.958 s for continuous fall, well inside the tolerance of more
    // than one step.
    EXPECT_NEAR(landing * 0.02, std::sqrt(2.0 * 4.5 / 9.81), 0.03) << "lands near 0.958 s";

    Rigidbody* body = FindBody();
    ASSERT_NE(body, nullptr);
    Transform& transform = *body->GetGameObject().QueryTransform();
    const Vector3f position = transform.GetPosition();
    // Half the unit box's height above the ground's top at y = 0.
    EXPECT_NEAR(position.y, 0.5f, 0.01f);
    EXPECT_NEAR(position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(position.z, 0.0f, 1e-3f);
    EXPECT_TRUE(CompareApproximately(transform.GetRotation(), Quaternionf::identity, 1e-4f));
    EXPECT_TRUE(body->IsSleeping());

    // The ground's shape uses the written material.
    dynamic_array<Object*> boxes(kMemTempAlloc);
    Object::FindObjectsOfType(BoxCollider::GetClassType(), boxes, false);
    const BoxCollider* ground = nullptr;
    // Both boxes are found, in no assumed order; the ground is the one without a body.
    for (Object* box : boxes)
        if (static_cast<BoxCollider*>(box)->GetRigidbody() == nullptr)
            ground = static_cast<BoxCollider*>(box);
    ASSERT_NE(ground, nullptr);
    // The cast gives null both for an unresolved reference and for an object of another class.
    const PhysicMaterial* material = dynamic_cast<const PhysicMaterial*>(ResolvePPtr(ground->GetMaterial()));
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->GetStaticFriction(), 0.9f);
    ASSERT_NE(ground->GetShape(), nullptr);
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    // Compares pointers, so a fallback material with equal values would not pass.
    EXPECT_EQ(ground->GetShape()->getMaterial(), material->GetKitMaterial());
    EXPECT_FLOAT_EQ(material->GetKitMaterial()->getDynamicFriction(), 0.8f);
    // The stored frictionCombine of 1 arrives as the kit's minimum mode.
    EXPECT_EQ(material->GetKitMaterial()->getFrictionCombineMode(), physx::PxCombineMode::eMIN);
}

TEST_F(PhysicsEndToEndTest, TheBoxIsToldOfTheLandingOnceAndTheCameraRayHitsItAtRest)
{
    GetTimeManager().ResetTime(true);
    // The received list is shared by all recorders, so entries from earlier tests are dropped
    // first.
    PhysicsMessageRecorder::Received().clear();
    LoadSceneOperation* load = LoadFirstScene();
    ASSERT_NE(load, nullptr);
    Rigidbody* body = nullptr;
    // Stops at the first frame in which the body exists, so that the recorder can be added while
    // the box is still in the air.
    for (int frame = 0; frame < 10 && body == nullptr; ++frame)
    {
        RunFrame(0.02);
        body = FindBody();
    }
    ASSERT_NE(body, nullptr);
    // Even ten steps of falling take only about 0.22 off the starting height of 5.
    ASSERT_GT(body->GetGameObject().QueryTransform()->GetPosition().y, 4.0f) << "still falling";
    auto* recorder = static_cast<PhysicsMessageRecorder*>(Object::Produce(PhysicsMessageRecorder::GetClassType(),
                                                                          PhysicsMessageRecorder::GetClassType(), 0,
                                                                          kMemBaseObject, kCreateObjectDefault));
    // Exit is handled too, so a box that bounced off the ground would add a second entry and fail
    // the count of one.
    recorder->handled = {&kOnCollisionEnter, &kOnCollisionExit};
    ASSERT_TRUE(AddComponent(body->GetGameObject(), *recorder));
    // 140 frames are 2.8 s, far more than the rest of a fall that takes 0.96 s.
    for (int frame = 0; frame < 140; ++frame)
        RunFrame(0.02);
    ASSERT_TRUE(load->IsDone());
    load->Release();

    // One landing, from the ground: the momentum sqrt(2 g 4.5) plus one step of gravity.
    const auto& received = PhysicsMessageRecorder::Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, &kOnCollisionEnter);
    EXPECT_EQ(received[0].receiver, "Box");
    const Collision& collision = received[0].collision;
    // The side is the receiver's own index in the pair, 0 or 1, so 1 - side picks the other
    // collider.
    const Collider* other = collision.colliders[1 - collision.side];
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(std::string(other->GetGameObject().GetName()), "Ground");
    EXPECT_EQ(collision.bodies[collision.side], body);
    // With mass 1 the speed at the ground is sqrt(2 * 9.81 * 4.5) = 9.40, and one step of gravity
    // adds 0.20, giving about 9.6.
    EXPECT_NEAR(Magnitude(collision.totalImpulse), 9.6f, 0.6f);

    // The camera's ray through the middle of its view meets the resting box's near face.
    dynamic_array<Object*> cameras(kMemTempAlloc);
    Object::FindObjectsOfType(Camera::GetClassType(), cameras, false);
    ASSERT_EQ(cameras.size(), 1u);
    Transform& camera = *static_cast<Camera*>(cameras[0])->GetGameObject().QueryTransform();
    // Turns the camera's local forward axis into world space, so the ray follows the loaded
    // transform and not a fixed direction.
    const Ray ray(camera.GetPosition(), camera.TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(raycast, nullptr);
    RaycastHit hit;
    // The mask of -1 has every layer bit set, and the range of 100 is well beyond the box.
    ASSERT_TRUE(raycast->Raycast(ray.GetOrigin(), ray.GetDirection(), hit, 100.0f, -1, 0));
    // The camera is at z = -10 and the near face of the unit box at z = -0.5. The ray runs at y =
    // 0.5, the height of the resting box's centre.
    EXPECT_NEAR(hit.distance, 9.5f, 0.02f);
    EXPECT_EQ(raycast->GetHitGameObject(hit), &body->GetGameObject());
}

TEST_F(PhysicsEndToEndTest, TheBoxsScriptHearsOfTheLandingAndItsRayMeetsTheBoxAtRest)
{
    // The log is a global that outlives a single test, and the counts below need it to start
    // empty.
    Managed::Game::g_ScriptLog.clear();
    LoadAndRun(150);
    // No cast has been requested yet, so the landing is the only entry.
    ASSERT_EQ(Managed::Game::g_ScriptLog.size(), 1u);
    const std::string& landing = Managed::Game::g_ScriptLog[0];
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    ASSERT_EQ(landing.rfind("OnCollisionEnter Ground ", 0), 0u) << landing;
    // The prefix "OnCollisionEnter Ground " is 24 characters long, so the impulse starts at index
    // 24.
    EXPECT_NEAR(std::stof(landing.substr(24)), 9.6f, 0.6f) << landing;

    // The script reads the flag in its next Update, so a single frame is enough.
    Managed::Game::g_CastRequested = true;
    RunFrame(0.02);
    ASSERT_EQ(Managed::Game::g_ScriptLog.size(), 2u);
    const std::string& cast = Managed::Game::g_ScriptLog[1];
    ASSERT_EQ(cast.rfind("Raycast hit ", 0), 0u) << cast;
    // "Raycast hit " takes 12 characters; the distance follows it.
    EXPECT_NEAR(std::stof(cast.substr(12)), 9.5f, 0.02f) << cast;
}

// The written ground is a mesh collider over a quad whose collision flags (4) have the loader
// cook its triangle mesh before the scene starts.
class MeshGroundEndToEndTest : public PhysicsEndToEndTest
{
  protected:
    const char* Description() const override
    {
        // The floor is a 20 by 20 quad at y = 0. The index order 0, 2, 1 makes the first
        // triangle's normal point up, towards the box. The box falls at x = 1, z = -1, clear of
        // the shared diagonal x = z, so it lands within one triangle.
        return R"({
            "managers": [{"class": "TimeManager", "fields": {"Fixed Timestep": 0.02}},
                         {"class": "PhysicsManager", "fields": {"m_Gravity": {"x": 0, "y": -9.81, "z": 0}}}],
            "scenes": [
                {"path": "Assets/Scenes/MeshGround.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Ground", "m_IsActive": true, "m_Component": [{"component": {"ref": 2}},
                                                                                       {"component": {"ref": 3}}]}},
                    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "MeshCollider", "id": 3,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Mesh": {"file": "sharedassets0.assets", "ref": 2}}},
                    {"class": "GameObject", "id": 4,
                     "fields": {"m_Name": "Box", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 5}}, {"component": {"ref": 6}},
                                                {"component": {"ref": 7}}]}},
                    {"class": "Transform", "id": 5,
                     "fields": {"m_GameObject": {"ref": 4}, "m_LocalPosition": {"x": 1, "y": 3, "z": -1}}},
                    {"class": "BoxCollider", "id": 6, "fields": {"m_GameObject": {"ref": 4}}},
                    {"class": "Rigidbody", "id": 7, "fields": {"m_GameObject": {"ref": 4}, "m_Mass": 1}}],
                 "assets": [
                    {"class": "Mesh", "id": 2, "fields": {"m_Name": "Floor", "m_MeshUsageFlags": 4},
                     "mesh": {"vertices": [[-10, 0, -10], [10, 0, -10], [10, 0, 10], [-10, 0, 10]],
                              "subMeshes": [{"indices": [0, 2, 1, 0, 3, 2]}]}}]}
            ]
        })";
    }
};

TEST_F(MeshGroundEndToEndTest, AWrittenMeshColliderUsesThePrecookedMeshAndTheBoxRestsOnIt)
{
    LoadAndRun(150);
    dynamic_array<Object*> colliders(kMemTempAlloc);
    Object::FindObjectsOfType(MeshCollider::GetClassType(), colliders, false);
    ASSERT_EQ(colliders.size(), 1u);
    const auto& ground = *static_cast<MeshCollider*>(colliders[0]);
    ASSERT_NE(ground.GetShape(), nullptr);
    EXPECT_TRUE(ground.IsShared());
    const auto* mesh = dynamic_cast<const Mesh*>(ResolvePPtr(ground.GetMeshInstanceID()));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetMeshUsageFlags(), 4u);
    physx::PxTriangleMeshGeometry geometry;
    // Fails for a shape of another geometry type, so this also proves that the ground is a
    // triangle mesh.
    ASSERT_TRUE(ground.GetShape()->getTriangleMeshGeometry(geometry));
    // The same pointer shows that the shape uses the mesh's own cooked data and not a second copy.
    EXPECT_EQ(geometry.triangleMesh, mesh->GetCollisionData().triangleMesh);

    Rigidbody* body = FindBody();
    ASSERT_NE(body, nullptr);
    // The box falls 2.5 in about 0.71 s, which leaves most of the 3 s for settling.
    EXPECT_NEAR(body->GetPosition().y, 0.5f, 0.01f);
}
} // namespace

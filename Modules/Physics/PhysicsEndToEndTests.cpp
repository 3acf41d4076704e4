// Physics over a written data folder: the physics settings loaded from "globalgamemanagers", a
// scene with a camera, a static ground box of a written material and a falling unit box with a
// body, loaded through the real player loop and run for 3 s on the scripted clock in fixed steps
// of 0.02 s.
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxMaterial.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr const char kScriptAssembly[] = "PhysicsEndToEndTests.dll";

void RegisterClasses(TypeRegistry& registry)
{
    RegisterCameraClass(registry);
    RegisterPhysicsClasses(registry);
}

class PhysicsModuleEnvironment : public DataFolderLoopObjectModel
{
  public:
    PhysicsModuleEnvironment() : DataFolderLoopObjectModel(&RegisterClasses) {}
    void SetUp() override
    {
        DataFolderLoopObjectModel::SetUp();
        InitializeManagerContext();
        InitializePhysicsModule();
    }
    void TearDown() override
    {
        CleanupPhysicsModule();
        DataFolderLoopObjectModel::TearDown();
    }
};
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new PhysicsModuleEnvironment);

// The falling box's height after each fixed step that moved it.
std::vector<float> g_Heights;

Rigidbody* FindBody()
{
    dynamic_array<Object*> bodies(kMemTempAlloc);
    Object::FindObjectsOfType(Rigidbody::GetClassType(), bodies, false);
    return bodies.empty() ? nullptr : static_cast<Rigidbody*>(bodies[0]);
}

void RecordedPhysicsFixedUpdate()
{
    PhysicsFixedUpdate();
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
        GetPlayerLoopCallbacks().updateFunctions[kFixedUpdatePhysicsFixedUpdate] = &RecordedPhysicsFixedUpdate;
    }
    void TearDown() override
    {
        DataFolderLoopTest::TearDown();
        SetPhysicsPlayerLoopSystems(true);
    }

    const char* Description() const override
    {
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
                     "fields": {"m_GameObject": {"ref": 1}, "m_LocalPosition": {"x": 0, "y": 2, "z": -10}}},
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
                                                {"component": {"ref": 10}}]}},
                    {"class": "Transform", "id": 8,
                     "fields": {"m_GameObject": {"ref": 7}, "m_LocalPosition": {"x": 0, "y": 5, "z": 0}}},
                    {"class": "BoxCollider", "id": 9, "fields": {"m_GameObject": {"ref": 7}}},
                    {"class": "Rigidbody", "id": 10, "fields": {"m_GameObject": {"ref": 7}, "m_Mass": 1}}],
                 "assets": [
                    {"class": "PhysicMaterial", "id": 2,
                     "fields": {"m_Name": "Ground", "dynamicFriction": 0.8, "staticFriction": 0.9,
                                "bounciness": 0, "frictionCombine": 1}}]}
            ]
        })";
    }
    const char* ScriptAssembly() const override { return kScriptAssembly; }
    void DefineScriptClasses() override { torvic_image_create(kScriptAssembly); }
    std::vector<ManagerContextSlot> LoadedManagers() const override
    {
        return {kBuildSettings, kTimeManager, kDelayedCallManager, kPhysicsManager};
    }
};

TEST_F(PhysicsEndToEndTest, AWrittenBoxFallsOntoTheWrittenGroundAndSleeps)
{
    GetTimeManager().ResetTime(true);
    EXPECT_FLOAT_EQ(GetTimeManager().GetFixedDeltaTime(), 0.02f);
    ASSERT_NE(GetPhysicsManagerPtr(), nullptr);
    LoadSceneOperation* load = LoadFirstScene();
    ASSERT_NE(load, nullptr);
    for (int frame = 0; frame < 150; ++frame)
        RunFrame(0.02);
    ASSERT_TRUE(load->IsDone());
    load->Release();

    ASSERT_GE(g_Heights.size(), 140u) << "the scene's fixed steps";
    EXPECT_NEAR(g_Heights[24], 5.0f - 9.81f * 0.02f * 0.02f * 25.0f * 26.0f / 2.0f, 0.001f) << "after 25 steps";
    size_t landing = g_Heights.size();
    for (size_t step = 0; step < g_Heights.size() && landing == g_Heights.size(); ++step)
        if (g_Heights[step] < 0.51f)
            landing = step + 1;
    EXPECT_NEAR(landing * 0.02, std::sqrt(2.0 * 4.5 / 9.81), 0.03) << "lands near 0.958 s";

    Rigidbody* body = FindBody();
    ASSERT_NE(body, nullptr);
    Transform& transform = *body->GetGameObject().QueryTransform();
    const Vector3f position = transform.GetPosition();
    EXPECT_NEAR(position.y, 0.5f, 0.01f);
    EXPECT_NEAR(position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(position.z, 0.0f, 1e-3f);
    EXPECT_TRUE(CompareApproximately(transform.GetRotation(), Quaternionf::identity, 1e-4f));
    EXPECT_TRUE(body->IsSleeping());

    // The ground's shape uses the written material.
    dynamic_array<Object*> boxes(kMemTempAlloc);
    Object::FindObjectsOfType(BoxCollider::GetClassType(), boxes, false);
    const BoxCollider* ground = nullptr;
    for (Object* box : boxes)
        if (static_cast<BoxCollider*>(box)->GetRigidbody() == nullptr)
            ground = static_cast<BoxCollider*>(box);
    ASSERT_NE(ground, nullptr);
    const PhysicMaterial* material = dynamic_cast<const PhysicMaterial*>(ResolvePPtr(ground->GetMaterial()));
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->GetStaticFriction(), 0.9f);
    ASSERT_NE(ground->GetShape(), nullptr);
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    EXPECT_EQ(ground->GetShape()->getMaterial(), material->GetKitMaterial());
    EXPECT_FLOAT_EQ(material->GetKitMaterial()->getDynamicFriction(), 0.8f);
    EXPECT_EQ(material->GetKitMaterial()->getFrictionCombineMode(), physx::PxCombineMode::eMIN);
}
} // namespace

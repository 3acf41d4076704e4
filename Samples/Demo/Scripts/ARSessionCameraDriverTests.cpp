// The session camera driver and the clip-plane sync over stand-ins of the engine's camera and
// transform calls and the recording native side.
#include "Samples/Demo/Scripts/ARSessionCameraDriver.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

// What the engine side of the stand-in calls saw and answers.
struct EngineStandIn
{
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Camera* main = nullptr;
    Transform* transform = nullptr;
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
    std::vector<Matrix4x4> projections;
    std::vector<int32_t> frameRates;
};
EngineStandIn g_Engine;

// Game objects of the stand-in: each camera's object and the components added to it. Destroy
// takes a component off at once.
struct ObjectStandIn
{
    std::map<Component*, GameObject*> owners;
    std::map<GameObject*, std::vector<Component*>> components;
    std::vector<Managed::VorunEngine::Object*> destroyed;
};
ObjectStandIn g_Objects;

GameObject* GameObjectOf(Component* component) { return g_Objects.owners[component]; }
void FindComponent(GameObject* owner, Managed::System::Type* type, void* oneFurtherThanResult)
{
    Component* found = nullptr;
    for (Component* component : g_Objects.components[owner])
        if (torvic_class_is_assignable_from(type->_impl, component->klass))
            found = component;
    static_cast<Component**>(oneFurtherThanResult)[-1] = found;
}
Component* AddComponentOf(GameObject* owner, Managed::System::Type* type)
{
    auto* component = reinterpret_cast<Component*>(torvic_object_new(type->_impl));
    g_Objects.components[owner].push_back(component);
    g_Objects.owners[component] = owner;
    return component;
}
void DestroyObject(Managed::VorunEngine::Object* object, float)
{
    g_Objects.destroyed.push_back(object);
    for (auto& [owner, list] : g_Objects.components)
        std::erase(list, static_cast<Component*>(object));
}

float NearClip(Camera*) { return g_Engine.nearClip; }
float FarClip(Camera*) { return g_Engine.farClip; }
Camera* MainCamera() { return g_Engine.main; }
Transform* TransformOf(Component*) { return g_Engine.transform; }
void SetLocalPosition(Transform*, Vector3* value) { g_Engine.positions.push_back(*value); }
void SetLocalRotation(Transform*, Quaternion* value) { g_Engine.rotations.push_back(*value); }
void SetProjection(Camera*, Matrix4x4* value) { g_Engine.projections.push_back(*value); }
void SetFrameRate(int32_t value) { g_Engine.frameRates.push_back(value); }

template <class T> T* NewManaged() { return reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>())); }

class ARSessionCameraDriverTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        const struct
        {
            const char* name;
            const void* function;
        } calls[] = {
            {"VorunEngine.Camera::get_nearClipPlane()", reinterpret_cast<const void*>(&NearClip)},
            {"VorunEngine.Camera::get_farClipPlane()", reinterpret_cast<const void*>(&FarClip)},
            {"VorunEngine.Camera::get_main()", reinterpret_cast<const void*>(&MainCamera)},
            {"VorunEngine.Component::get_transform()", reinterpret_cast<const void*>(&TransformOf)},
            {"VorunEngine.Transform::INTERNAL_set_localPosition(VorunEngine.Vector3&)",
             reinterpret_cast<const void*>(&SetLocalPosition)},
            {"VorunEngine.Transform::INTERNAL_set_localRotation(VorunEngine.Quaternion&)",
             reinterpret_cast<const void*>(&SetLocalRotation)},
            {"VorunEngine.Camera::set_projectionMatrix_Injected(VorunEngine.Matrix4x4&)",
             reinterpret_cast<const void*>(&SetProjection)},
            {"VorunEngine.Application::set_targetFrameRate(System.Int32)",
             reinterpret_cast<const void*>(&SetFrameRate)},
            {"VorunEngine.Component::get_gameObject()", reinterpret_cast<const void*>(&GameObjectOf)},
            {"VorunEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)",
             reinterpret_cast<const void*>(&FindComponent)},
            {"VorunEngine.GameObject::Internal_AddComponentWithType(System.Type)",
             reinterpret_cast<const void*>(&AddComponentOf)},
            {"VorunEngine.Object::Destroy(VorunEngine.Object,System.Single)",
             reinterpret_cast<const void*>(&DestroyObject)},
        };
        for (const auto& call : calls)
            torvic_add_internal_call(call.name, call.function);
        g_Engine = EngineStandIn{};
        g_Objects = ObjectStandIn{};
        g_Engine.main = NewManaged<Camera>();
        g_Engine.transform = NewManaged<Transform>();
        ArSessionInterface::lastCamera = VorunARCamera{};
    }
    ARSessionTestBridge& Bridge() { return ARSessionTestBridge::Get(); }
};

TEST_F(ARSessionCameraDriverTest, OnlyAChangedDistanceSyncsAndOnlyOnce)
{
    auto* sync = NewManaged<CameraClipPlaneSync>();
    sync->targetCamera = g_Engine.main;
    sync->Sync();
    using Planes = std::vector<std::pair<float, float>>;
    EXPECT_EQ(Bridge().clipPlanes, (Planes{{0.3f, 1000.0f}}));
    sync->Update();
    EXPECT_EQ(Bridge().clipPlanes.size(), 1u);
    g_Engine.farClip = 50.0f;
    sync->Update();
    sync->Update();
    EXPECT_EQ(Bridge().clipPlanes, (Planes{{0.3f, 1000.0f}, {0.3f, 50.0f}}));
    g_Engine.nearClip = 0.1f;
    sync->Update();
    EXPECT_EQ(Bridge().clipPlanes.back(), (std::pair<float, float>{0.1f, 50.0f}));

    sync->targetCamera = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { sync->Update(); }), "NullReferenceException");
}

TEST_F(ARSessionCameraDriverTest, StartRunsWorldTrackingOnlyWhenSupportedAndFallsBackToTheMainCamera)
{
    for (bool supported : {false, true})
    {
        Bridge().calls.clear();
        Bridge().worldConfigs.clear();
        Bridge().worldTrackingSupported = supported;
        auto* driver = NewManaged<SessionCameraDriver>();
        driver->Construct();
        driver->Start();
        EXPECT_EQ(driver->trackedCamera, g_Engine.main);
        EXPECT_EQ(driver->session, ArSessionInterface::get_Instance());
        ASSERT_EQ(Bridge().worldConfigs.size(), supported ? 1u : 0u);
        if (supported)
        {
            const VorunARWorldTrackingConfigRecord& r = Bridge().worldConfigs[0];
            EXPECT_EQ(
                (std::vector<int32_t>{r.alignment, r.planeDetection, r.getPointCloudData, r.enableLightEstimation}),
                (std::vector<int32_t>{0, 1, 1, 1}));
        }
    }
    EXPECT_EQ(g_Engine.frameRates, (std::vector<int32_t>{60, 60}));
}

TEST_F(ARSessionCameraDriverTest, TheCameraFollowsTheLastCameraLocally)
{
    auto* driver = NewManaged<SessionCameraDriver>();
    driver->Construct();
    driver->Update();
    EXPECT_TRUE(g_Engine.positions.empty()) << "no camera, nothing to do";

    driver->trackedCamera = g_Engine.main;
    EXPECT_EQ(CorlibRaisedClassName([&] { driver->Update(); }), "NullReferenceException") << "no session yet";

    driver->session = ArSessionInterface::get_Instance();
    ArSessionInterface::lastCamera.cameraPose = ArMatrix{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
    ArSessionInterface::lastCamera.projection = ArMatrix{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, -1, -1}, {0, 0, -0.02f, 0}};
    driver->Update();
    ASSERT_EQ(g_Engine.positions.size(), 1u);
    EXPECT_EQ((std::vector<float>{g_Engine.positions[0].x, g_Engine.positions[0].y, g_Engine.positions[0].z}),
              (std::vector<float>{1, 2, -3}));
    ASSERT_EQ(g_Engine.rotations.size(), 1u);
    EXPECT_EQ(g_Engine.rotations[0].w, -1.0f);
    ASSERT_EQ(g_Engine.projections.size(), 1u);
    EXPECT_EQ(g_Engine.projections[0].e00, 2.0f);
    EXPECT_EQ(g_Engine.projections[0].e11, 3.0f);
    EXPECT_EQ(g_Engine.projections[0].e32, -1.0f);
    EXPECT_EQ(g_Engine.projections[0].e23, -0.02f);
}
TEST_F(ARSessionCameraDriverTest, TheBackgroundAndItsMaterialMoveWithTheCamera)
{
    auto cameraOn = [](GameObject* owner)
    {
        auto* camera = NewManaged<Camera>();
        g_Objects.owners[camera] = owner;
        return camera;
    };
    auto backgroundOf = [](GameObject* owner) -> CameraVideoBackground*
    {
        const std::vector<Component*>& list = g_Objects.components[owner];
        return list.empty() ? nullptr : reinterpret_cast<CameraVideoBackground*>(list.back());
    };
    GameObject* first = NewManaged<GameObject>();
    GameObject* second = NewManaged<GameObject>();
    GameObject* third = NewManaged<GameObject>();
    Camera* a = cameraOn(first);
    Camera* b = cameraOn(second);
    Camera* c = cameraOn(third);
    auto* material = NewManaged<Material>();
    auto* otherMaterial = NewManaged<Material>();

    auto* driver = NewManaged<SessionCameraDriver>();
    driver->Construct();
    driver->AttachToCamera(a);
    ASSERT_NE(backgroundOf(first), nullptr);
    EXPECT_EQ(backgroundOf(first)->get_backgroundMaterial(), nullptr);
    backgroundOf(first)->set_backgroundMaterial(material);

    driver->SetCamera(b);
    EXPECT_EQ(backgroundOf(first), nullptr) << "the old camera loses its background";
    ASSERT_NE(backgroundOf(second), nullptr);
    EXPECT_EQ(backgroundOf(second)->get_backgroundMaterial(), material);
    EXPECT_EQ(driver->trackedCamera, b);

    // A camera that already has a background gives its material to the new one.
    AddComponentOf(third, reinterpret_cast<Managed::System::Type*>(
                              torvic_class_get_system_type(TorvicClassOf<CameraVideoBackground>())));
    backgroundOf(third)->set_backgroundMaterial(otherMaterial);
    CameraVideoBackground* old = backgroundOf(third);
    driver->AttachToCamera(c);
    EXPECT_EQ(g_Objects.destroyed.back(), reinterpret_cast<Managed::VorunEngine::Object*>(old));
    ASSERT_NE(backgroundOf(third), nullptr);
    EXPECT_NE(backgroundOf(third), old);
    EXPECT_EQ(backgroundOf(third)->get_backgroundMaterial(), otherMaterial);
    EXPECT_EQ(driver->savedBackgroundMaterial, otherMaterial);

    driver->SetCamera(nullptr);
    EXPECT_EQ(backgroundOf(third), nullptr);
    EXPECT_EQ(driver->trackedCamera, nullptr);
    driver->Update();
    EXPECT_TRUE(g_Engine.positions.empty());
}
} // namespace

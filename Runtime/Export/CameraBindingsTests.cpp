#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Export/CameraBindingTestFixture.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/IRaycast.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Obj = ScriptingObjectPtr;
using PointFunction = void(Obj, const Vector3f*, Vector3f*);
using RayFunction = void(Obj, const Vector2f*, Ray*);
using RaycastFunction = Obj(Obj, const Ray*, float, int32_t);
using CommandBufferFunction = void(Obj, int32_t, Obj);

class HitEverything : public IRaycast
{
  public:
    bool RaycastClosest(const Ray&, float, uint32_t, int32_t, Hit&) override { return true; }
    GameObject* GetHitGameObject(const Hit&) override { return target; }
    GameObject* target = nullptr;
};

class CameraBindingsTest : public CameraBindingTest
{
  protected:
    void TearDown() override
    {
        SetRaycastInterface(nullptr);
        CameraBindingTest::TearDown();
    }
};

TEST_F(CameraBindingsTest, TheConversionCallsReachTheCamera)
{
    Camera& camera = MakeCamera();
    const Obj self = Wrapper(camera);
    const Vector3f ahead(0.0f, 0.0f, 10.0f);
    Vector3f screen;
    Icall<PointFunction>("VorunEngine.Camera::WorldToScreenPoint_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&)")(
        self, &ahead, &screen);
    EXPECT_NEAR(screen.x, 400.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 200.0f, 1e-3f);
    EXPECT_NEAR(screen.z, 10.0f, 1e-3f);
    Vector3f world;
    Icall<PointFunction>("VorunEngine.Camera::ScreenToWorldPoint_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&)")(
        self, &screen, &world);
    EXPECT_NEAR(world.z, 10.0f, 1e-3f);
    const Vector3f viewport(0.5f, 0.5f, 4.0f);
    Icall<PointFunction>(
        "VorunEngine.Camera::ViewportToWorldPoint_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&)")(self, &viewport,
                                                                                                        &world);
    EXPECT_NEAR(world.z, 4.0f, 1e-3f);
    Vector3f normalized;
    Icall<PointFunction>(
        "VorunEngine.Camera::ScreenToViewportPoint_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&)")(self, &screen,
                                                                                                         &normalized);
    EXPECT_NEAR(normalized.x, 0.5f, 1e-5f);
    const Vector2f pixel(400.0f, 200.0f);
    Ray ray;
    Icall<RayFunction>("VorunEngine.Camera::ScreenPointToRay_Injected(VorunEngine.Vector2&,VorunEngine.Ray&)")(
        self, &pixel, &ray);
    EXPECT_NEAR(ray.m_Direction.z, 1.0f, 1e-5f);
    EXPECT_NEAR(ray.m_Origin.z, 0.3f, 1e-5f);
}

TEST_F(CameraBindingsTest, RaycastsAnswerTheHitGameObjectsWrapper)
{
    Camera& camera = MakeCamera();
    const Obj self = Wrapper(camera);
    const Ray ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    auto raycast =
        Icall<RaycastFunction>("VorunEngine.Camera::RaycastTry_Injected(VorunEngine.Ray&,System.Single,System.Int32)");
    EXPECT_EQ(raycast(self, &ray, 10.0f, -1), nullptr);
    HitEverything physics;
    physics.target = camera.GetGameObjectPtr();
    SetRaycastInterface(&physics);
    EXPECT_EQ(raycast(self, &ray, 10.0f, -1), Wrapper(static_cast<Object&>(*camera.GetGameObjectPtr())));
    EXPECT_EQ(Icall<RaycastFunction>(
                  "VorunEngine.Camera::RaycastTry2D_Injected(VorunEngine.Ray&,System.Single,System.Int32)")(self, &ray,
                                                                                                            10.0f, -1),
              nullptr);
}

TEST_F(CameraBindingsTest, ADestroyedCameraRaisesNullReference)
{
    const Ray ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    const Obj raised = RaisedBy(
        [&]
        {
            Icall<RaycastFunction>(
                "VorunEngine.Camera::RaycastTry_Injected(VorunEngine.Ray&,System.Single,System.Int32)")(nullptr, &ray,
                                                                                                        10.0f, -1);
        });
    EXPECT_EQ(ClassNameOf(raised), "System.NullReferenceException");
}

TEST_F(CameraBindingsTest, CommandBuffersAttachOnTheGraphicsQueueAndDetachEveryEntry)
{
    Camera& camera = MakeCamera();
    const Obj self = Wrapper(camera);
    auto add = Icall<CommandBufferFunction>("VorunEngine.Camera::AddCommandBufferImpl(VorunEngine.Rendering."
                                            "CameraEvent,VorunEngine.Rendering.CommandBuffer)");
    auto remove =
        Icall<CommandBufferFunction>("VorunEngine.Camera::RemoveCommandBufferImpl(VorunEngine.Rendering.CameraEvent,"
                                     "VorunEngine.Rendering.CommandBuffer)");
    // A wrapper whose first field is a native handle stands in for the managed buffer.
    const Obj managed = ScriptingObjectNew(GetCoreScriptingClasses()->AsyncOperation);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    ScriptingObjectSetCachedPtr(managed, buffer);
    buffer->SetQueueType(1);

    EXPECT_EQ(RaisedBy([&] { add(self, 10, managed); }), nullptr);
    EXPECT_EQ(RaisedBy([&] { add(self, 10, managed); }), nullptr);
    EXPECT_EQ(buffer->GetQueueType(), RenderingCommandBuffer::kGraphicsQueue);
    EXPECT_EQ(buffer->GetRefCount(), 3);
    ASSERT_NE(CameraRenderEvents::GetRenderEvents(camera), nullptr);
    EXPECT_EQ(CameraRenderEvents::GetRenderEvents(camera)->GetEntries(10)->size(), 2u);
    EXPECT_EQ(RaisedBy([&] { remove(self, 10, managed); }), nullptr);
    EXPECT_FALSE(CameraRenderEvents::HasCommandBuffers(camera));
    EXPECT_EQ(buffer->GetRefCount(), 1);

    // A missing or released buffer is the argument's fault, a missing camera the wrapper's.
    const Obj released = ScriptingObjectNew(GetCoreScriptingClasses()->AsyncOperation);
    for (const Obj argument : {Obj(nullptr), released})
    {
        for (CommandBufferFunction* call : {add, remove})
            EXPECT_EQ(ClassNameOf(RaisedBy([&] { call(self, 10, argument); })), "System.ArgumentNullException");
    }
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { add(nullptr, 10, managed); })), "System.NullReferenceException");
    EXPECT_EQ(buffer->GetRefCount(), 1);
    ScriptingObjectSetCachedPtr(managed, nullptr);
    buffer->Release();
}
} // namespace

/*
 * Drives the Camera internal calls against real native cameras on the fixture's 800 x 400 screen.
 * Calls that should raise are run inside RaisedBy, which turns the managed exception into a value
 * to compare. The raycast interface, the render manager and the pre-cull callback are shared by
 * the process, so what a test installs is removed again before the next one. The last test goes
 * the other way, from native culling into a managed subscriber that raises, and from there to the
 * log.
 */
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Export/CameraBindingTestFixture.h"
#include "Runtime/Geometry/NullRaycast.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"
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

// Reports a hit for any ray and names target, chosen by the test, as the object hit. Everything
// not overridden here behaves as in NullRaycast.
class HitEverything : public NullRaycast
{
  public:
    bool Raycast(const Vector3f&, const Vector3f&, RaycastHit&, float, int32_t, int32_t) override { return true; }
    GameObject* GetHitGameObject(const RaycastHit&) override { return target; }
    GameObject* target = nullptr;
};

class CameraBindingsTest : public CameraBindingTest
{
  protected:
    void TearDown() override
    {
        // The interface may have been set to an object local to the test body, so it is dropped
        // before the base class takes the rest apart.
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
    // A point straight ahead falls in the middle of the screen, 800 / 2 and 400 / 2, while z keeps
    // the distance of 10.
    EXPECT_NEAR(screen.x, 400.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 200.0f, 1e-3f);
    EXPECT_NEAR(screen.z, 10.0f, 1e-3f);
    Vector3f world;
    Icall<PointFunction>("VorunEngine.Camera::ScreenToWorldPoint_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&)")(
        self, &screen, &world);
    // The input was the previous result, so this is a round trip: the screen point (400, 200, 10)
    // leads back to a depth of 10.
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
    // The pixel x of 400 on a screen 800 wide is 400 / 800.
    EXPECT_NEAR(normalized.x, 0.5f, 1e-5f);
    const Vector2f pixel(400.0f, 200.0f);
    Ray ray;
    Icall<RayFunction>("VorunEngine.Camera::ScreenPointToRay_Injected(VorunEngine.Vector2&,VorunEngine.Ray&)")(
        self, &pixel, &ray);
    // The middle pixel looks straight along z, and the ray starts 0.3 ahead of the camera, not at
    // its position.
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
    // The test has installed no raycast interface at this point, so the call has to answer null
    // and not raise.
    EXPECT_EQ(raycast(self, &ray, 10.0f, -1), nullptr);
    HitEverything physics;
    physics.target = camera.GetGameObjectPtr();
    SetRaycastInterface(&physics);
    // Compared by identity: the call has to return the very wrapper that the game object already
    // has.
    EXPECT_EQ(raycast(self, &ray, 10.0f, -1), Wrapper(static_cast<Object&>(*camera.GetGameObjectPtr())));
    // HitEverything is still installed, yet the 2D call finds nothing, so the two calls do not
    // share one query.
    EXPECT_EQ(Icall<RaycastFunction>(
                  "VorunEngine.Camera::RaycastTry2D_Injected(VorunEngine.Ray&,System.Single,System.Int32)")(self, &ray,
                                                                                                            10.0f, -1),
              nullptr);
}

TEST_F(CameraBindingsTest, ADestroyedCameraRaisesNullReference)
{
    const Ray ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    // The wrapper passed is null, and resolving the camera raises before the ray is used.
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
    // Create leaves the test with one reference, which it keeps until the Release at the end.
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    ScriptingObjectSetCachedPtr(managed, buffer);
    buffer->SetQueueType(1);

    EXPECT_EQ(RaisedBy([&] { add(self, 10, managed); }), nullptr);
    EXPECT_EQ(RaisedBy([&] { add(self, 10, managed); }), nullptr);
    EXPECT_EQ(buffer->GetQueueType(), RenderingCommandBuffer::kGraphicsQueue);
    // One reference from Create and one for each of the two entries. Adding the same buffer to the
    // same event twice makes two entries, not one.
    EXPECT_EQ(buffer->GetRefCount(), 3);
    ASSERT_NE(CameraRenderEvents::GetRenderEvents(camera), nullptr);
    EXPECT_EQ(CameraRenderEvents::GetRenderEvents(camera)->GetEntries(10)->size(), 2u);
    // A single remove takes out both entries, and their references go with them: 3 - 2 = 1.
    EXPECT_EQ(RaisedBy([&] { remove(self, 10, managed); }), nullptr);
    EXPECT_FALSE(CameraRenderEvents::HasCommandBuffers(camera));
    EXPECT_EQ(buffer->GetRefCount(), 1);

    // A missing or released buffer is the argument's fault, a missing camera the wrapper's.
    const Obj released = ScriptingObjectNew(GetCoreScriptingClasses()->AsyncOperation);
    // Two bad arguments, no wrapper at all and a wrapper with no buffer behind it, are each tried
    // with both calls.
    for (const Obj argument : {Obj(nullptr), released})
    {
        for (CommandBufferFunction* call : {add, remove})
            EXPECT_EQ(ClassNameOf(RaisedBy([&] { call(self, 10, argument); })), "System.ArgumentNullException");
    }
    // The buffer is valid here, so the null camera is the only possible cause.
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { add(nullptr, 10, managed); })), "System.NullReferenceException");
    // The calls that raised must not have kept a reference.
    EXPECT_EQ(buffer->GetRefCount(), 1);
    // Cleared before the buffer is released, so the wrapper is not left pointing at freed memory.
    ScriptingObjectSetCachedPtr(managed, nullptr);
    buffer->Release();
}
TEST_F(CameraBindingsTest, TheFieldCallsReadAndWriteTheCamera)
{
    Camera& camera = MakeCamera();
    const Obj self = Wrapper(camera);
    // The values differ from one another, so a getter that read the wrong field would show. The
    // floats are exact in binary, which makes comparing them with == sound.
    camera.SetNear(0.5f);
    camera.SetFar(250.0f);
    camera.SetDepth(3.0f);
    camera.SetCullingMask(0x80000005u);
    camera.SetClearFlags(2);
    EXPECT_EQ(Icall<int32_t(Obj)>("VorunEngine.Camera::get_targetDisplay()")(self), 0);
    EXPECT_EQ(Icall<float(Obj)>("VorunEngine.Camera::get_nearClipPlane()")(self), 0.5f);
    EXPECT_EQ(Icall<float(Obj)>("VorunEngine.Camera::get_farClipPlane()")(self), 250.0f);
    EXPECT_EQ(Icall<float(Obj)>("VorunEngine.Camera::get_depth()")(self), 3.0f);
    // The mask has bit 31 set and crosses as a signed number, so scripts see -2147483643. What
    // counts is that all the bits arrive unchanged.
    EXPECT_EQ(Icall<int32_t(Obj)>("VorunEngine.Camera::get_cullingMask()")(self), static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(Icall<int32_t(Obj)>("VorunEngine.Camera::get_eventMask()")(self),
              static_cast<int32_t>(camera.GetEventMask()));
    EXPECT_EQ(Icall<int32_t(Obj)>("VorunEngine.Camera::get_clearFlags()")(self), 2);
    EXPECT_EQ(Icall<Obj(Obj)>("VorunEngine.Camera::get_targetTexture()")(self), nullptr);

    Rectf pixels;
    Icall<void(Obj, Rectf*)>("VorunEngine.Camera::get_pixelRect_Injected(VorunEngine.Rect&)")(self, &pixels);
    // With no target texture, the camera's rectangle covers the whole screen of the fixture.
    EXPECT_EQ(pixels, Rectf(0.0f, 0.0f, 800.0f, 400.0f));

    // The orthographic size has a bearing on the projection only in this mode, so it is switched
    // on before the first matrix is read.
    camera.SetOrthographic(true);
    // A copy and not a reference, so the new size cannot alter it.
    const Matrix4x4f before = camera.GetProjectionMatrix();
    Icall<void(Obj, float)>("VorunEngine.Camera::set_orthographicSize(System.Single)")(self, 20.0f);
    EXPECT_EQ(camera.GetOrthographicSize(), 20.0f);
    // Element (1, 1) is the vertical scale, which shrinks as the orthographic size grows.
    EXPECT_NE(camera.GetProjectionMatrix().Get(1, 1), before.Get(1, 1)) << "the projection is derived again";

    Matrix4x4f projection;
    projection.SetIdentity();
    // An identity matrix with one odd element is nothing the camera would derive by itself, so
    // reading the 7 back shows that the matrix was taken as given.
    projection.Get(0, 3) = 7.0f;
    Icall<void(Obj, const Matrix4x4f*)>("VorunEngine.Camera::set_projectionMatrix_Injected(VorunEngine.Matrix4x4&)")(
        self, &projection);
    // From here on the camera keeps the matrix it was given and no longer derives its own.
    EXPECT_FALSE(camera.IsImplicitProjectionMatrix());
    EXPECT_EQ(camera.GetProjectionMatrix().Get(0, 3), 7.0f);

    EXPECT_EQ(ClassNameOf(RaisedBy([&] { Icall<float(Obj)>("VorunEngine.Camera::get_depth()")(nullptr); })),
              "System.NullReferenceException");
}

TEST_F(CameraBindingsTest, TheMainCameraIsTheTaggedOne)
{
    auto getMain = Icall<Obj()>("VorunEngine.Camera::get_main()");
    Camera& camera = MakeCamera();
    // Having a camera is not enough: without the tag there is no main camera, and the answer is
    // null.
    EXPECT_EQ(getMain(), nullptr);
    camera.GetGameObject().SetTag(5);
    EXPECT_EQ(getMain(), Wrapper(camera));
}

TEST_F(CameraBindingsTest, AllCamerasFillAnArrayOfAtLeastTheCount)
{
    using FillFunction = int32_t(ScriptingArrayPtr);
    auto count = Icall<int32_t()>("VorunEngine.Camera::get_allCamerasCount()");
    auto fill = Icall<FillFunction>("VorunEngine.Camera::GetAllCameras(VorunEngine.Camera[])");
    EXPECT_EQ(count(), 0) << "no render manager";
    // Created ahead of the cameras, so that both of them are in its on-screen list when the count
    // is read.
    CreateRenderManager();
    Camera& first = MakeCamera();
    Camera& second = MakeCamera();
    ASSERT_EQ(count(), 2);
    const RenderManager::CameraList& screen = GetRenderManager()->GetOnscreenCameras();
    ASSERT_EQ(screen.size(), 2u);
    // The expected order comes from the manager's list and not from the order of creation. The
    // loop below checks only that both cameras are in it.
    const std::vector<Obj> expected = {ScriptingWrapperForInstanceID(screen.front()),
                                       ScriptingWrapperForInstanceID(screen.back())};
    EXPECT_NE(expected[0], expected[1]);
    for (Camera* camera : {&first, &second})
        EXPECT_TRUE(Wrapper(*camera) == expected[0] || Wrapper(*camera) == expected[1]);

    // A game object's wrapper can never equal a camera's, so an element that still holds it was
    // not written.
    const Obj marker = Wrapper(static_cast<Object&>(first.GetGameObject()));
    struct Case
    {
        size_t length;
        const char* raised;
    };
    // With two cameras, a length of 2 fits exactly and 3 leaves one element spare, while 1 and 0
    // are too short.
    const Case cases[] = {{2, nullptr}, {3, nullptr}, {1, "System.ArgumentException"}, {0, "System.ArgumentException"}};
    for (const Case& test : cases)
    {
        ScriptingArrayPtr array =
            ScriptingArrayNew(GetCoreScriptingClasses()->Camera, sizeof(ScriptingObjectPtr), test.length);
        for (size_t index = 0; index < test.length; ++index)
            SetScriptingArrayObjectElement(array, index, marker);
        // No valid count is negative, so the 2 expected below has to come from the call.
        int32_t written = -1;
        const Obj raised = RaisedBy([&] { written = fill(array); });
        if (test.raised != nullptr)
        {
            EXPECT_EQ(ClassNameOf(raised), test.raised) << test.length;
            EXPECT_EQ(MessageOf(raised), "Passed in array to fill with cameras is to small to hold the number of "
                                         "cameras. Use Camera.allCamerasCount to get the needed size.");
            // The fill is all or nothing. An array of length 1 could take the first camera, but
            // its marker has to survive.
            for (size_t index = 0; index < test.length; ++index)
                EXPECT_EQ(GetScriptingArrayObjectElement(array, index), marker) << "nothing written";
            continue;
        }
        EXPECT_EQ(raised, nullptr) << test.length;
        EXPECT_EQ(written, 2);
        EXPECT_EQ(GetScriptingArrayObjectElement(array, 0), expected[0]);
        EXPECT_EQ(GetScriptingArrayObjectElement(array, 1), expected[1]);
        // Only the length of 3 gets into this loop, for the element at index 2.
        for (size_t index = 2; index < test.length; ++index)
            EXPECT_EQ(GetScriptingArrayObjectElement(array, index), marker) << "the tail is kept";
    }
    // A null array is not handled as one that is too short: it raises an exception of another
    // type, with the literal text "(null)".
    const Obj raised = RaisedBy([&] { fill(nullptr); });
    EXPECT_EQ(ClassNameOf(raised), "System.NullReferenceException");
    EXPECT_EQ(MessageOf(raised), "(null)");
    // The cameras go first, while the manager that lists them still exists.
    for (Camera* camera : {&first, &second})
        DestroyObjectHighLevel(camera->GetGameObjectPtr());
    DestroyRenderManager();
}
} // namespace

namespace Managed::CameraBindingsTests
{
// A pre-cull subscriber that always raises.
struct FailingStage : System::Object
{
    void OnStage(VorunEngine::Camera*) { TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "stage"); }
};
// Declares the class and its method to the scripting runtime. The test below gets at them through
// TorvicClassOf and TorvicMethodOf.
TORVIC_CLASS("CameraBindingsTests.dll", FailingStage, System::Object, "CameraBindingsTests", "FailingStage",
             kTorvicTypePublic)
{
    Method<&FailingStage::OnStage>("OnStage");
}
} // namespace Managed::CameraBindingsTests

namespace
{
TEST_F(CameraBindingsTest, AStageSubscribersExceptionIsLoggedWithTheCameraAndCullingGoesOn)
{
    using ManagedCamera = Managed::VorunEngine::Camera;
    ::Camera& camera = MakeCamera();
    // The delegate is put together by hand: a bare object whose target is the failing subscriber
    // and whose method is its OnStage.
    auto* callback = reinterpret_cast<Managed::VorunEngine::CameraRenderStageCallback*>(
        torvic_object_new(TorvicClassOf<Managed::VorunEngine::CameraRenderStageCallback>()));
    callback->m_target = reinterpret_cast<Managed::System::Object*>(
        torvic_object_new(TorvicClassOf<Managed::CameraBindingsTests::FailingStage>()));
    callback->method = TorvicMethodOf<&Managed::CameraBindingsTests::FailingStage::OnStage>();
    ManagedCamera::s_OnPreCull = callback;
    // Capturing starts just before the callback runs, so the subscriber's exception should be the
    // only entry.
    LogCapture log;
    CameraCullingParameters parameters;
    parameters.camera = &camera;
    // True although the subscriber raised: its exception stops at the callback and does not call
    // off the culling.
    EXPECT_TRUE(::Camera::SendPreCull(camera, parameters));
    // The field is static and would reach later tests. It is cleared before the ASSERT below,
    // which leaves the test at once when it fails.
    ManagedCamera::s_OnPreCull = nullptr;
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("InvalidOperationException"), std::string::npos) << entries[0].message;
    // The entry carries the camera's instance ID, which ties the message to the camera being
    // culled.
    EXPECT_EQ(entries[0].instanceID, camera.GetInstanceID());
}
} // namespace

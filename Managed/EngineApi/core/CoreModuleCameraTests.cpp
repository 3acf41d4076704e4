#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Managed::CameraTests
{
// Records the cameras it hears; the listener marked to raise throws after recording.
struct StageListener : System::Object
{
    int32_t id;
    bool raises;
    static std::vector<std::pair<int32_t, VorunEngine::Camera*>>& Heard()
    {
        static std::vector<std::pair<int32_t, VorunEngine::Camera*>> heard;
        return heard;
    }
    void OnStage(VorunEngine::Camera* camera)
    {
        Heard().push_back({id, camera});
        if (raises)
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "subscriber failed");
    }
};

TORVIC_CLASS("CameraTests.dll", StageListener, System::Object, "CameraTests", "StageListener", kTorvicTypePublic)
{
    Field("id", &StageListener::id);
    Field("raises", &StageListener::raises);
    Method<&StageListener::OnStage>("OnStage");
}
} // namespace Managed::CameraTests

namespace CoreModuleCameraTests
{
using CoreModuleValueTests::ThrownClass;
using Managed::CameraTests::StageListener;
using Managed::VorunEngine::Camera;
using Managed::VorunEngine::CameraRenderStageCallback;
using Managed::VorunEngine::Ray;
using Managed::VorunEngine::Rect;
using Managed::VorunEngine::Vector2;
using Managed::VorunEngine::Vector3;
using Managed::VorunEngine::Rendering::CameraEvent;
using Managed::VorunEngine::Rendering::CommandBuffer;

CameraRenderStageCallback* Subscriber(int32_t id, bool raises)
{
    auto* listener = reinterpret_cast<StageListener*>(torvic_object_new(TorvicClassOf<StageListener>()));
    listener->id = id;
    listener->raises = raises;
    auto* callback =
        reinterpret_cast<CameraRenderStageCallback*>(torvic_object_new(TorvicClassOf<CameraRenderStageCallback>()));
    callback->m_target = listener;
    callback->method = TorvicMethodOf<&StageListener::OnStage>();
    return callback;
}

// A then B as the class library combines them: the parts in subscription order.
CameraRenderStageCallback* Combined(std::initializer_list<CameraRenderStageCallback*> parts)
{
    auto* combined =
        reinterpret_cast<CameraRenderStageCallback*>(torvic_object_new(TorvicClassOf<CameraRenderStageCallback>()));
    combined->delegates = Managed::System::Collections::Generic::TorvicNewArrayOf<Managed::System::Delegate*>(
        static_cast<int32_t>(parts.size()));
    int64_t index = 0;
    for (CameraRenderStageCallback* part : parts)
        TorvicArrayAt(combined->delegates, index++) = part;
    combined->m_target = (*(parts.end() - 1))->m_target;
    combined->method = (*(parts.end() - 1))->method;
    return combined;
}

class ManagedCameraTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        StageListener::Heard().clear();
        m_Camera = reinterpret_cast<Camera*>(torvic_object_new(TorvicClassOf<Camera>()));
    }
    void TearDown() override
    {
        Camera::s_OnPreCull = nullptr;
        Camera::s_OnPreRender = nullptr;
        Camera::s_OnPostRender = nullptr;
    }
    Camera* m_Camera = nullptr;
};

TEST_F(ManagedCameraTest, EachStageRunsItsSubscribersInOrderUntilOneRaises)
{
    using Fire = void (*)(Camera*);
    const struct
    {
        const char* stage;
        Managed::System::MulticastDelegate** field;
        Fire fire;
    } stages[] = {
        {"pre-cull", &Camera::s_OnPreCull, &Camera::FireOnPreCull},
        {"pre-render", &Camera::s_OnPreRender, &Camera::FireOnPreRender},
        {"post-render", &Camera::s_OnPostRender, &Camera::FireOnPostRender},
    };
    for (const auto& stage : stages)
    {
        StageListener::Heard().clear();
        EXPECT_EQ(ThrownClass([&] { stage.fire(m_Camera); }), "") << stage.stage << ": no subscriber";
        EXPECT_TRUE(StageListener::Heard().empty());

        *stage.field = Combined({Subscriber(1, false), Subscriber(2, false)});
        stage.fire(m_Camera);
        const std::vector<std::pair<int32_t, Camera*>> inOrder = {{1, m_Camera}, {2, m_Camera}};
        EXPECT_EQ(StageListener::Heard(), inOrder) << stage.stage;

        StageListener::Heard().clear();
        *stage.field = Combined({Subscriber(1, true), Subscriber(2, false)});
        EXPECT_EQ(ThrownClass([&] { stage.fire(m_Camera); }), "InvalidOperationException") << stage.stage;
        const std::vector<std::pair<int32_t, Camera*>> stopped = {{1, m_Camera}};
        EXPECT_EQ(StageListener::Heard(), stopped) << stage.stage << ": the later subscriber does not run";
        *stage.field = nullptr;
    }
    // Each firing reads only its own field.
    StageListener::Heard().clear();
    Camera::s_OnPostRender = Subscriber(3, false);
    Camera::FireOnPreCull(m_Camera);
    Camera::FireOnPreRender(m_Camera);
    EXPECT_TRUE(StageListener::Heard().empty());
}

int g_BufferCalls = 0;
void CountBufferCall(Camera*, CameraEvent, CommandBuffer*) { ++g_BufferCalls; }

TEST_F(ManagedCameraTest, ANullCommandBufferRaisesBeforeTheEngine)
{
    torvic_add_internal_call("VorunEngine.Camera::AddCommandBufferImpl",
                             reinterpret_cast<const void*>(&CountBufferCall));
    torvic_add_internal_call("VorunEngine.Camera::RemoveCommandBufferImpl",
                             reinterpret_cast<const void*>(&CountBufferCall));
    g_BufferCalls = 0;
    EXPECT_EQ(ThrownClass([&] { m_Camera->AddCommandBuffer(CameraEvent(10), nullptr); }), "NullReferenceException");
    EXPECT_EQ(ThrownClass([&] { m_Camera->RemoveCommandBuffer(CameraEvent(10), nullptr); }), "NullReferenceException");
    EXPECT_EQ(g_BufferCalls, 0);
    auto* buffer = reinterpret_cast<CommandBuffer*>(torvic_object_new(TorvicClassOf<CommandBuffer>()));
    m_Camera->AddCommandBuffer(CameraEvent(10), buffer);
    m_Camera->RemoveCommandBuffer(CameraEvent(10), buffer);
    EXPECT_EQ(g_BufferCalls, 2) << "a disposed buffer is the engine's to refuse";
}

Vector2 g_RayPosition{};
void RecordRayPosition(Camera*, Vector2* position, Ray* ray)
{
    g_RayPosition = *position;
    ray->origin = Vector3{position->x, position->y, 0.0f};
}
void WriteRectWidthOnly(Camera*, Rect* rect) { rect->width = 320.0f; }

TEST_F(ManagedCameraTest, TheWrappersPassValuesByReferenceAndReturnThemByValue)
{
    torvic_add_internal_call("VorunEngine.Camera::ScreenPointToRay_Injected",
                             reinterpret_cast<const void*>(&RecordRayPosition));
    const Ray flat = m_Camera->ScreenPointToRay(Vector2{12.0f, 34.0f});
    const Ray deep = m_Camera->ScreenPointToRay(Vector3{12.0f, 34.0f, 123.0f});
    EXPECT_EQ(g_RayPosition.x, 12.0f);
    EXPECT_EQ(g_RayPosition.y, 34.0f);
    EXPECT_EQ(std::memcmp(&flat, &deep, sizeof(Ray)), 0) << "z is dropped";

    torvic_add_internal_call("VorunEngine.Camera::get_pixelRect_Injected",
                             reinterpret_cast<const void*>(&WriteRectWidthOnly));
    {
        volatile float stale[32];
        for (volatile float& value : stale)
            value = 7.0f;
    }
    const Rect rect = m_Camera->get_pixelRect();
    EXPECT_EQ(rect.width, 320.0f);
    EXPECT_EQ(rect.x, 0.0f) << "filled into a zeroed record";
    EXPECT_EQ(rect.height, 0.0f);

    EXPECT_EQ(ThrownClass([&] { m_Camera->get_farClipPlane(); }), "MissingMethodException")
        << "no engine here to answer";
}
} // namespace CoreModuleCameraTests

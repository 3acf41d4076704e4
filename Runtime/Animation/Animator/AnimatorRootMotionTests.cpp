// Root motion of the written Hero: Idle's motion curves move it from 0 to 1 along z over its 1 s. The
// Animator applies it itself, hands it to a component that takes "OnAnimatorMoveBuiltin", or
// leaves the moving to a component that handles "OnAnimatorMove".
#include "Modules/Animation/RootMotionData.h"
#include "Runtime/Animation/Animator/AnimatorWrittenHeroFixture.h"
#include "Runtime/Animation/Animator/VintralAnimation.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Director/Core/PlayableGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A segment with flat tangents from v0 at 0 to v1 at length, at t.
float Flat(float v0, float v1, float length, float t)
{
    const float u = t / length;
    return v0 + (v1 - v0) * (3.0f * u * u - 2.0f * u * u * u);
}

// What the recorder received with "OnAnimatorMoveBuiltin", and whether it consumes it.
std::vector<RootMotionData> g_Builtin;
bool g_Consume = false;

void ReceiveMove(Object* receiver, int32_t messageIndex, MessageData&)
{
    static_cast<RendererTestRecorder*>(receiver)->received.push_back(
        GetMessageHandler().GetMessageByIndex(messageIndex).GetName());
}

void ReceiveBuiltin(Object*, int32_t, MessageData& data)
{
    auto& record = *reinterpret_cast<RootMotionData*>(data.data);
    g_Builtin.push_back(record);
    record.consumed = g_Consume;
}

// The walker whose Idle also carries motion curves: forward along z from 0 to 1 over its 1 s,
// without turning.
std::string StridingWalker()
{
    std::string bundle = kWalkerBundle;
    auto curve = [](const char* attribute, float from, float to)
    {
        return std::string(R"({"path": "", "property": "float", "class": 95, "attribute": ")") + attribute +
               R"(", "keys": [{"time": 0, "value": )" + std::to_string(from) +
               R"(, "inTangent": 0, "outTangent": 0}, {"time": 1, "value": )" + std::to_string(to) +
               R"(, "inTangent": 0, "outTangent": 0}]}, )";
    };
    const std::string motion = curve("MotionT.x", 0, 0) + curve("MotionT.y", 0, 0) + curve("MotionT.z", 0, 1) +
                               curve("MotionQ.x", 0, 0) + curve("MotionQ.y", 0, 0) + curve("MotionQ.z", 0, 0) +
                               curve("MotionQ.w", 1, 1);
    const std::string idleCurves = R"("curves": [)";
    bundle.insert(bundle.find(idleCurves) + idleCurves.size(), motion);
    return bundle;
}

class AnimatorRootMotionTest : public WrittenHeroTest
{
  protected:
    std::string Bundle() const override { return StridingWalker(); }
    void SetUp() override
    {
        WrittenHeroTest::SetUp();
        InitializeAnimationModule();
        g_Builtin.clear();
        g_Consume = false;
    }
    void TearDown() override
    {
        WrittenHeroTest::TearDown();
        CleanupAnimationModule();
    }
    static void Frame(Animator& animator) { animator.GetGraphHandle().Resolve()->EvaluateNow(0.1); }
    // The recorder on Hero, handling one of the two messages.
    RendererTestRecorder& AddReceiver(const MessageIdentifier& message, MessageCallback callback)
    {
        MessageHandler& handler = GetMessageHandler();
        handler.SetMessageCallback(RendererTestRecorder::GetClassType(), message, callback,
                                   &message == &kOnAnimatorMoveBuiltin ? &BuiltinType::RootMotionData : nullptr);
        handler.ResolveCallbacks();
        return objects->Add<RendererTestRecorder>(root->GetGameObject());
    }
};

TEST_F(AnimatorRootMotionTest, BuiltinRootMotionMovesTheAnimatorAlongItsOwnFacing)
{
    Animator& animator = MakeHero(true);
    // Facing +x: the clip's forward motion goes along world x.
    const float half = std::sqrt(0.5f);
    root->SetRotation(Quaternionf(0.0f, half, 0.0f, half));
    root->SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    for (int frame = 1; frame <= 5; ++frame)
    {
        Frame(animator);
        SCOPED_TRACE(frame);
        const float travelled = Flat(0.0f, 1.0f, 1.0f, 0.1f * float(frame));
        const Vector3f position = root->GetPosition();
        EXPECT_NEAR(position.x, 2.0f + travelled, 1e-4f);
        EXPECT_NEAR(position.z, 0.0f, 1e-4f);
        EXPECT_NEAR(position.y, 0.0f, 1e-4f);
        EXPECT_NEAR(hips->GetLocalPosition().y, Flat(1.0f, 2.0f, 1.0f, 0.1f * float(frame)), 1e-4f)
            << "the bones still animate";
    }
    const Quaternionf rotation = root->GetRotation();
    EXPECT_NEAR(std::fabs(rotation.y), half, 1e-4f) << "the clip does not turn";
}

TEST_F(AnimatorRootMotionTest, AComponentTakingTheBuiltinMessageMovesTheObjectInstead)
{
    for (const bool consume : {true, false})
    {
        SCOPED_TRACE(consume);
        g_Builtin.clear();
        g_Consume = consume;
        Animator& animator = MakeHero(true);
        AddReceiver(kOnAnimatorMoveBuiltin, &ReceiveBuiltin);
        Frame(animator);
        Frame(animator);
        ASSERT_EQ(g_Builtin.size(), 2u);
        const float second = Flat(0.0f, 1.0f, 1.0f, 0.2f) - Flat(0.0f, 1.0f, 1.0f, 0.1f);
        EXPECT_NEAR(g_Builtin[1].deltaPosition.z, second, 1e-4f);
        EXPECT_NEAR(g_Builtin[1].targetRotation.w, 1.0f, 1e-5f);
        EXPECT_EQ(g_Builtin[1].gravityWeight, 0.0f) << "no humanoid pose";
        EXPECT_NEAR(root->GetPosition().z, consume ? 0.0f : Flat(0.0f, 1.0f, 1.0f, 0.2f), 1e-4f);
    }
}

TEST_F(AnimatorRootMotionTest, AScriptMoveMessageSuppressesBuiltinRootMotion)
{
    for (const bool applyRootMotion : {true, false})
    {
        SCOPED_TRACE(applyRootMotion);
        Animator& animator = MakeHero(applyRootMotion);
        RendererTestRecorder& receiver = AddReceiver(kOnAnimatorMove, &ReceiveMove);
        for (int frame = 1; frame <= 3; ++frame)
            Frame(animator);
        EXPECT_EQ(receiver.received, std::vector<std::string>(3, "OnAnimatorMove")) << "once per frame";
        // With root motion asked for the root stays where it is; without, it takes its curves.
        EXPECT_NEAR(root->GetLocalPosition().z, applyRootMotion ? 0.0f : Flat(0.0f, 1.0f, 1.0f, 0.3f), 1e-4f);
        EXPECT_NEAR(hips->GetLocalPosition().y, Flat(1.0f, 2.0f, 1.0f, 0.3f), 1e-4f);
    }
}
} // namespace

// Root motion of the written Hero: Idle's motion curves move it from 0 to 1 along z over its 1 s. The
// Animator applies it itself, hands it to a component that takes "OnAnimatorMoveBuiltin", or
// leaves the moving to a component that handles "OnAnimatorMove".
#include "Modules/Animation/RootMotionData.h"
#include "Runtime/Animation/Animator/AnimatorWrittenHeroFixture.h"
#include "Runtime/Animation/Animator/VintralAnimation.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Tools/DataWriter/HumanoidAvatarTestDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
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

// A script's move message that destroys its game object at once, as DestroyImmediate would.
void DestroyOnMove(Object* receiver, int32_t, MessageData&)
{
    DestroyObjectHighLevel(&static_cast<RendererTestRecorder*>(receiver)->GetGameObject());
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
    // Blending velocities instead of the steps' deltas moves a single clip's Animator as far.
    for (const bool linearVelocityBlending : {false, true})
    {
        SCOPED_TRACE(linearVelocityBlending ? "velocities" : "deltas");
        Animator& animator = MakeHero(true);
        animator.m_LinearVelocityBlending = linearVelocityBlending;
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

TEST_F(AnimatorRootMotionTest, AScriptMoveMessageCannotDestroyTheAnimatorAtOnce)
{
    Animator& animator = MakeHero(true);
    AddReceiver(kOnAnimatorMove, &DestroyOnMove);
    GameObject& hero = root->GetGameObject();
    LogCapture log;
    Frame(animator);
    // The update goes on with the Animator after the message: destroying it then is refused.
    EXPECT_EQ(log.CountMessage("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                               "animation event callbacks or OnValidate. You must use Destroy instead."),
              1u);
    EXPECT_EQ(LookUpRegistered(hero.GetInstanceID()), &hero);
    EXPECT_EQ(LookUpRegistered(animator.GetInstanceID()), &animator);
}

// How a clip keeps the body's height: its settings, as the clip description carries them.
struct HeightCase
{
    const char* settings;
    // The Animator's rise by root motion, and the hips' height above the default case's, in
    // units of the body scale, at 0.5 s.
    float animatorRise, hipsOverDefault;
};
const HeightCase kHeightCases[] = {
    {"", 0.1f, 0.0f},
    {R"("loopBlendPositionY": true, )", 0.0f, 0.0f},
    {R"("keepOriginalPositionY": false, )", 0.1f, -1.0f},
    {R"("loopBlendPositionY": true, "keepOriginalPositionY": false, )", 0.0f, -1.0f},
    {R"("level": 0.25, )", 0.1f, -0.25f},
};

// Per height case c, "Rise" c (id 10 + 2c), the body rising from 1 to 1.2 over its 1 s, and its
// controller (id 11 + 2c).
std::string RisingClips()
{
    std::string assets;
    for (size_t c = 0; c < std::size(kHeightCases); ++c)
    {
        const std::string clip = std::to_string(10 + 2 * c), controller = std::to_string(11 + 2 * c);
        assets += std::string(c == 0 ? "" : ", ") + R"({"class": "AnimationClip", "id": )" + clip +
                  R"(, "fields": {"m_Name": "Rise"}, "clip": {)" + kHeightCases[c].settings +
                  R"("sampleRate": 30, "loop": true, "curves": [{"path": "", "property": "float", "class": 95,
   "attribute": "RootT.y", "keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0},
   {"time": 1, "value": 1.2, "inTangent": 0, "outTangent": 0}]}]}},
  {"class": "AnimatorController", "id": )" +
                  controller + R"(, "fields": {"m_Name": "Riser", "m_AnimationClips": [{"ref": )" + clip +
                  R"(}]}, "controller": {"layers": [{"name": "Base", "states": [{"name": "Rise", "clip": 0}]}]}})";
    }
    return assets;
}

// The written humanoid striding: "Stride" carries the body along z by 1 over its 1 s while
// turning it by 45 degrees about y, the left elbow a little bent; "Still" keeps it in place with
// straight arms. "Strider" plays "Stride", "Stander" "Still"; their one layer runs the IK pass.
// "Planted" (played by "Planter") stands like "Still" with the left foot's goal a step forward
// and the right one's a step back, both below the body. "Slide" carries the body along z by 2
// over its 1 s, the left foot's goal sliding forward and the right one's still; "Slider" plays it
// at half weight over "Stride".
std::string StridingHumanoid()
{
    auto curve = [](const char* attribute, float from, float to)
    {
        return std::string(R"({"path": "", "property": "float", "class": 95, "attribute": ")") + attribute +
               R"(", "keys": [{"time": 0, "value": )" + std::to_string(from) +
               R"(, "inTangent": 0, "outTangent": 0}, {"time": 1, "value": )" + std::to_string(to) +
               R"(, "inTangent": 0, "outTangent": 0}]})";
    };
    const std::string stride = curve("RootT.x", 0, 0) + ", " + curve("RootT.y", 1, 1) + ", " + curve("RootT.z", 0, 1) +
                               ", " + curve("RootQ.x", 0, 0) + ", " + curve("RootQ.y", 0, 0.3826834f) + ", " +
                               curve("RootQ.z", 0, 0) + ", " + curve("RootQ.w", 1, 0.9238795f) + ", " +
                               curve("Left Forearm Stretch", -0.3f, -0.3f);
    return std::string(R"({"scenes": [{"path": "Assets/Scenes/Human.vorun", "objects": [], "assets": [
  {"class": "AnimationClip", "id": 2, "fields": {"m_Name": "Stride"}, "clip": {"sampleRate": 30, "loop": true,
   "curves": [)") +
           stride + R"(]}},
  {"class": "AnimationClip", "id": 3, "fields": {"m_Name": "Still"}, "clip": {"sampleRate": 30, "loop": true,
   "curves": [)" +
           curve("RootT.y", 1, 1) + R"(]}},
  {"class": "AnimatorController", "id": 4, "fields": {"m_Name": "Strider", "m_AnimationClips": [{"ref": 2}, {"ref": 3}]},
   "controller": {"layers": [{"name": "Base", "ikPass": true, "states": [{"name": "Stride", "clip": 0, "loop": true}]}]}},
  {"class": "AnimatorController", "id": 6, "fields": {"m_Name": "Stander", "m_AnimationClips": [{"ref": 3}]},
   "controller": {"layers": [{"name": "Base", "ikPass": true, "states": [{"name": "Still", "clip": 0, "loop": true}]}]}},
  {"class": "AnimationClip", "id": 7, "fields": {"m_Name": "Planted"}, "clip": {"sampleRate": 30, "loop": true,
   "curves": [)" +
           curve("RootT.y", 1, 1) + ", " + curve("LeftFootT.x", -0.1f, -0.1f) + ", " +
           curve("LeftFootT.y", -0.8f, -0.8f) + ", " + curve("LeftFootT.z", 0.15f, 0.15f) + ", " +
           curve("RightFootT.x", 0.1f, 0.1f) + ", " + curve("RightFootT.y", -0.85f, -0.85f) + ", " +
           curve("RightFootT.z", -0.1f, -0.1f) + R"(]}},
  {"class": "AnimatorController", "id": 8, "fields": {"m_Name": "Planter", "m_AnimationClips": [{"ref": 7}]},
   "controller": {"layers": [{"name": "Base", "states": [{"name": "Planted", "clip": 0, "loop": true}]}]}},
  {"class": "AnimationClip", "id": 40, "fields": {"m_Name": "Slide"}, "clip": {"sampleRate": 30, "loop": true,
   "curves": [)" +
           curve("RootT.y", 1, 1) + ", " + curve("RootT.z", 0, 2) + ", " + curve("LeftFootT.x", -0.1f, -0.1f) + ", " +
           curve("LeftFootT.y", -0.8f, -0.8f) + ", " + curve("LeftFootT.z", 0.1f, 0.6f) + ", " +
           curve("RightFootT.x", 0.1f, 0.1f) + ", " + curve("RightFootT.y", -0.85f, -0.85f) + ", " +
           curve("RightFootT.z", -0.1f, -0.1f) + R"(]}},
  {"class": "AnimatorController", "id": 41, "fields": {"m_Name": "Slider", "m_AnimationClips": [{"ref": 2}, {"ref": 40}]},
   "controller": {"layers": [{"name": "Base", "states": [{"name": "Stride", "clip": 0, "loop": true}]},
                             {"name": "Over", "weight": 0.5, "states": [{"name": "Slide", "clip": 1, "loop": true}]}]}},
  {"class": "Avatar", "id": 5, "fields": {"m_Name": "Humanoid"}, "avatar": )" +
           kHumanoidAvatar + "}, " + RisingClips() + "]}]}";
}

class AnimatorHumanoidRootMotionTest : public AnimatorRootMotionTest
{
  protected:
    std::string Bundle() const override { return StridingHumanoid(); }
    void SetUp() override
    {
        AnimatorRootMotionTest::SetUp();
        avatar = data->Load<Avatar>(5);
        ASSERT_NE(avatar, nullptr);
        ASSERT_TRUE(avatar->IsHuman());
    }
    // Hero with the avatar's bones in their default pose below it.
    Animator& MakeHumanoid(bool applyRootMotion = true, AnimatorController* played = nullptr)
    {
        const vintral::AvatarConstant& constant = *avatar->GetAvatarConstant();
        const vintral::Skeleton& skeleton = *constant.m_AvatarSkeleton;
        GameObject& hero = objects->MakeGameObject("Hero", false);
        root = hero.QueryTransform();
        bones = {root};
        for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        {
            const std::string path = avatar->GetTableOfStrings().at(skeleton.m_ID[i]).c_str();
            Transform* bone = objects->MakeGameObject(path.substr(path.rfind('/') + 1).c_str()).QueryTransform();
            EXPECT_TRUE(bone->SetParent(bones[uint32_t(skeleton.m_Node[i].m_ParentId)]));
            const vintral::xform& x = constant.m_DefaultPose->m_X[i];
            bone->SetLocalPosition(Vector3f(x.t.x, x.t.y, x.t.z));
            bone->SetLocalRotation(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
            bones.push_back(bone);
        }
        Animator& animator = objects->Add<Animator>(hero);
        animator.m_Avatar = avatar->GetInstanceID();
        animator.m_Controller = (played != nullptr ? played : controller)->GetInstanceID();
        animator.m_ApplyRootMotion = applyRootMotion;
        hero.Activate();
        animator.Initialize();
        return animator;
    }
    Avatar* avatar = nullptr;
    std::vector<Transform*> bones;
};

TEST_F(AnimatorHumanoidRootMotionTest, RootMotionMovesTheAnimatorByTheBodysDeltasAtTheHumanScale)
{
    Animator& animator = MakeHumanoid();
    ASSERT_NE(animator.GetAvatarData().skeletonBinding, nullptr) << "the human's bones are bound";
    const float scale = avatar->GetAvatarConstant()->m_Human->m_Scale;
    EXPECT_LT(std::fabs(scale - 1.0f), 0.1f);
    EXPECT_GT(std::fabs(scale - 1.0f), 1e-3f) << "a scale the test tells from 1";
    root->SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    for (int frame = 1; frame <= 5; ++frame)
    {
        Frame(animator);
        SCOPED_TRACE(frame);
        const float t = 0.1f * float(frame);
        // The body's heading at t; its forward travel turns with it, frame by frame.
        const float y = Flat(0.0f, 0.3826834f, 1.0f, t), w = Flat(1.0f, 0.9238795f, 1.0f, t);
        const float norm = std::sqrt(y * y + w * w);
        const Quaternionf rotation = root->GetRotation();
        EXPECT_NEAR(rotation.y, y / norm, 1e-4f);
        EXPECT_NEAR(rotation.w, w / norm, 1e-4f);
        // The body's travel, at the human scale, taken frame by frame in the Animator's own facing:
        // the sum is the clip's travel in the world.
        const Vector3f position = root->GetPosition();
        EXPECT_NEAR(position.x, 2.0f, 1e-4f);
        EXPECT_NEAR(position.y, 0.0f, 1e-4f);
        EXPECT_NEAR(position.z, scale * Flat(0.0f, 1.0f, 1.0f, t), 1e-4f);
    }
}

TEST_F(AnimatorHumanoidRootMotionTest, ThePivotBetweenTheFeetKeepsTheStrideOfTheClip)
{
    Animator& animator = MakeHumanoid();
    const float scale = avatar->GetAvatarConstant()->m_Human->m_Scale;
    const vintral::AvatarRuntimeState& state = *animator.GetAvatarData().state;
    const vintral::MotionOutput& motion = *animator.GetAvatarData().poseBuffer->motion;
    EXPECT_TRUE(state.m_FirstEval);
    // A frame in which no time passes moves nothing and is not yet the first evaluation.
    animator.GetGraphHandle().Resolve()->EvaluateNow(0.0);
    EXPECT_TRUE(state.m_FirstEval);
    EXPECT_NEAR(root->GetPosition().z, 0.0f, 1e-6f);
    float z = 0.0f;
    for (int frame = 1; frame <= 6; ++frame)
    {
        SCOPED_TRACE(frame);
        Frame(animator);
        EXPECT_FALSE(state.m_FirstEval) << "the first evaluation in which time passed clears it";
        // The pivot stands between the feet as the clip puts them, both feet moving alike.
        EXPECT_NEAR(state.m_PivotWeight, 0.5f, 1e-5f);
        const vintral::float4 between = (motion.leftFootX.t + motion.rightFootX.t) * 0.5f;
        EXPECT_NEAR(state.m_Pivot.x, between.x, 1e-5f);
        EXPECT_NEAR(state.m_Pivot.y, between.y, 1e-5f);
        EXPECT_NEAR(state.m_Pivot.z, between.z, 1e-5f);
        EXPECT_GT(state.m_Pivot.y, 0.5f) << "in the root's frame: without goal curves the feet stand at the body";
        // Each frame's travel along z is the clip's stride over the frame at the human scale.
        const float t = 0.1f * float(frame);
        const Vector3f position = root->GetPosition();
        const float stride = scale * (Flat(0.0f, 1.0f, 1.0f, t) - Flat(0.0f, 1.0f, 1.0f, t - 0.1f));
        EXPECT_NEAR(position.z - z, stride, 1e-4f);
        EXPECT_NEAR(position.x, 0.0f, 1e-4f);
        z = position.z;
    }
}

// The world position of a human bone's transform.
Vector3f BonePosition(const std::vector<Transform*>& bones, const vintral::AvatarConstant& constant, int32_t bone)
{
    const int32_t node = constant.m_HumanSkeletonIndexArray[constant.m_Human->m_HumanBoneIndex[bone]];
    return bones[uint32_t(node)]->GetPosition();
}

TEST_F(AnimatorHumanoidRootMotionTest, TheFeetStayWhereTheClipPutsThem)
{
    // The written states ask for IK on the feet; the feet of a clip without foot-goal curves
    // stand where its muscles put them, those of a clip with them at its goals.
    const vintral::AvatarConstant& constant = *avatar->GetAvatarConstant();
    const vintral::Human& human = *constant.m_Human;
    AnimatorController* stander = data->Load<AnimatorController>(6);
    AnimatorController* planter = data->Load<AnimatorController>(8);
    ASSERT_NE(stander, nullptr);
    ASSERT_NE(planter, nullptr);
    auto& standing = const_cast<vintral::StateConstant&>(
        *stander->GetControllerConstant()->m_StateMachineArray[0]->m_StateConstantArray[0]);
    ASSERT_TRUE(standing.m_IKOnFeet);
    // The feet relative to the hips, standing still, with IK on the feet asked for and not.
    Vector3f feet[2][2];
    for (const bool footIK : {true, false})
    {
        SCOPED_TRACE(footIK);
        standing.m_IKOnFeet = footIK;
        Animator& animator = MakeHumanoid(false, stander);
        for (int frame = 1; frame <= 3; ++frame)
            Frame(animator);
        const Vector3f hips = BonePosition(bones, constant, vintral::kHips);
        feet[footIK][0] = BonePosition(bones, constant, vintral::kLeftFoot) - hips;
        feet[footIK][1] = BonePosition(bones, constant, vintral::kRightFoot) - hips;
        EXPECT_LT(feet[footIK][0].y, -0.8f) << "below the hips, not lifted to them";
    }
    standing.m_IKOnFeet = true;
    for (int foot = 0; foot < 2; ++foot)
    {
        EXPECT_NEAR(feet[1][foot].x, feet[0][foot].x, 1e-5f) << foot;
        EXPECT_NEAR(feet[1][foot].y, feet[0][foot].y, 1e-5f) << foot;
        EXPECT_NEAR(feet[1][foot].z, feet[0][foot].z, 1e-5f) << foot;
    }

    // With goal curves: each foot reaches its goal, which stands where the curves put it below
    // the body, moved by the foot's length along the goal's -x.
    Animator& animator = MakeHumanoid(false, planter);
    root->SetPosition(Vector3f(1.0f, 0.0f, -2.0f));
    for (int frame = 1; frame <= 3; ++frame)
        Frame(animator);
    const vintral::xform body = animator.GetAvatarData().poseBuffer->motion->bodyX;
    const vintral::float3 goals[2] = {{-0.1f, -0.8f, 0.15f}, {0.1f, -0.85f, -0.1f}};
    const int32_t footBones[2] = {vintral::kLeftFoot, vintral::kRightFoot};
    for (int foot = 0; foot < 2; ++foot)
    {
        SCOPED_TRACE(foot);
        const vintral::Skeleton& skeleton = *human.m_Skeleton;
        const int32_t axes = skeleton.m_Node[human.m_HumanBoneIndex[footBones[foot]]].m_AxesId;
        const float length = axes < 0 ? 0.0f : skeleton.m_AxesArray[axes].m_Length;
        vintral::xform curves = vintral::IdentityXformW1();
        curves.t = goals[foot];
        const vintral::float4 goal = vintral::Compose(body, curves).t;
        const Vector3f expected =
            Vector3f(1.0f, 0.0f, -2.0f) + human.m_Scale * Vector3f(goal.x, goal.y, goal.z) - Vector3f(length, 0, 0);
        const Vector3f reached = BonePosition(bones, constant, footBones[foot]);
        EXPECT_NEAR(reached.x, expected.x, 1e-3f);
        EXPECT_NEAR(reached.y, expected.y, 1e-3f);
        EXPECT_NEAR(reached.z, expected.z, 1e-3f);
    }
}

TEST_F(AnimatorHumanoidRootMotionTest, TheClipsMusclesBendTheBonesEveryFrame)
{
    // "Left Forearm Stretch" -0.3 of its -80 degrees bends the elbow by 24 degrees.
    Animator& animator = MakeHumanoid(false);
    const vintral::Human& human = *avatar->GetAvatarConstant()->m_Human;
    const auto node = [&](int32_t bone)
    { return bones[uint32_t(avatar->GetAvatarConstant()->m_HumanSkeletonIndexArray[human.m_HumanBoneIndex[bone]])]; };
    for (int frame = 1; frame <= 2; ++frame)
    {
        SCOPED_TRACE(frame);
        Frame(animator);
        const Vector3f upper =
            node(vintral::kLeftLowerArm)->GetPosition() - node(vintral::kLeftUpperArm)->GetPosition();
        const Vector3f lower = node(vintral::kLeftHand)->GetPosition() - node(vintral::kLeftLowerArm)->GetPosition();
        const float cosine = Dot(upper, lower) / (Magnitude(upper) * Magnitude(lower));
        EXPECT_NEAR(std::acos(std::fmin(cosine, 1.0f)) * 180.0f / 3.14159265f, 24.0f, 0.05f);
    }
}

TEST_F(AnimatorHumanoidRootMotionTest, WithoutRootMotionTheBodyMovesInThePoseWhereRootMotionWouldPutIt)
{
    // The hips in the world, frame by frame, with root motion moving the Animator and without.
    std::vector<Vector3f> hips[2];
    for (const bool applyRootMotion : {true, false})
    {
        SCOPED_TRACE(applyRootMotion);
        Animator& animator = MakeHumanoid(applyRootMotion);
        root->SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
        const vintral::Human& human = *avatar->GetAvatarConstant()->m_Human;
        Transform* hipsBone = bones[uint32_t(
            avatar->GetAvatarConstant()->m_HumanSkeletonIndexArray[human.m_HumanBoneIndex[vintral::kHips]])];
        for (int frame = 1; frame <= 5; ++frame)
        {
            Frame(animator);
            hips[applyRootMotion ? 0 : 1].push_back(hipsBone->GetPosition());
        }
        if (!applyRootMotion)
        {
            EXPECT_NEAR(root->GetPosition().z, 0.0f, 1e-6f) << "nothing moves the Animator";
            EXPECT_NEAR(root->GetRotation().w, 1.0f, 1e-6f);
        }
    }
    for (uint32_t frame = 0; frame < 5; ++frame)
    {
        SCOPED_TRACE(frame + 1);
        EXPECT_NEAR(hips[1][frame].x, hips[0][frame].x, 1e-4f);
        EXPECT_NEAR(hips[1][frame].y, hips[0][frame].y, 1e-4f);
        EXPECT_NEAR(hips[1][frame].z, hips[0][frame].z, 1e-4f);
    }
    EXPECT_GT(hips[1][4].z - hips[1][0].z, 0.3f) << "the body strides forward";
}

TEST_F(AnimatorHumanoidRootMotionTest, TheClipsHeightSettingsKeepTheBodyAboveTheFloorOrLetItDown)
{
    const float scale = avatar->GetAvatarConstant()->m_Human->m_Scale;
    float defaultHips = 0.0f;
    for (size_t c = 0; c < std::size(kHeightCases); ++c)
    {
        SCOPED_TRACE(kHeightCases[c].settings);
        // The clip first, so that the data's teardown destroys it with the controller.
        ASSERT_NE(data->Load<AnimationClip>(int64_t(10 + 2 * c)), nullptr);
        auto* riser = data->Load<AnimatorController>(int64_t(11 + 2 * c));
        ASSERT_NE(riser, nullptr);
        Animator& animator = MakeHumanoid(true, riser);
        const vintral::Human& human = *avatar->GetAvatarConstant()->m_Human;
        Transform* hips = bones[uint32_t(
            avatar->GetAvatarConstant()->m_HumanSkeletonIndexArray[human.m_HumanBoneIndex[vintral::kHips]])];
        for (int frame = 1; frame <= 5; ++frame)
            Frame(animator);
        EXPECT_NEAR(root->GetPosition().y, scale * kHeightCases[c].animatorRise, 1e-4f);
        if (c == 0)
            defaultHips = hips->GetPosition().y;
        EXPECT_NEAR(hips->GetPosition().y - defaultHips, scale * kHeightCases[c].hipsOverDefault, 1e-4f);
    }
    EXPECT_GT(defaultHips, 0.9f) << "the body stands at its height";
}

// The left hand's world goal the IK callback sets: from the upper arm where the callback finds it.
Animator* g_Reacher = nullptr;
Transform* g_UpperArm = nullptr;
Vector3f g_Reach, g_Target;

void ReceiveIK(Object*, int32_t, MessageData&)
{
    vintral::HumanGoal& goal = g_Reacher->GetAvatarData().workspace->m_HumanPoses[1]->m_GoalArray[2];
    g_Target = g_UpperArm->GetPosition() + g_Reach;
    goal.m_X.t = vintral::float3(g_Target.x, g_Target.y, g_Target.z);
    goal.m_WeightT = 1.0f;
}

TEST_F(AnimatorHumanoidRootMotionTest, TheIKPassSetsItsGoalsInTheWorldWhereverTheAnimatorStands)
{
    struct Placement
    {
        Vector3f position;
        Quaternionf rotation;
        float heading;
    };
    // Every heading about y by 30 degrees and those beside the quarter turn, at the origin, and
    // one away from it.
    std::vector<Placement> placements;
    const auto about = [](float degrees)
    {
        const float half = degrees * 3.14159265f / 360.0f;
        return Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
    };
    for (float degrees = 0.0f; degrees < 360.0f; degrees += 30.0f)
        placements.push_back({Vector3f(0.0f, 0.0f, 0.0f), about(degrees), degrees});
    for (const float degrees : {80.0f, 89.0f, 91.0f})
        placements.push_back({Vector3f(0.0f, 0.0f, 0.0f), about(degrees), degrees});
    placements.push_back({Vector3f(3.0f, 0.5f, -2.0f), about(60.0f), 60.0f});
    // The bent elbow of "Stride", and the straight one of "Still".
    AnimatorController* stander = data->Load<AnimatorController>(6);
    ASSERT_NE(stander, nullptr);
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(RendererTestRecorder::GetClassType(), kOnAnimatorIK, &ReceiveIK, &BuiltinType::Int);
    handler.ResolveCallbacks();
    // The upper arm in the Animator's frame, per frame of the first placement.
    for (AnimatorController* played : {controller, stander})
    {
        std::vector<Vector3f> shoulders;
        for (const auto& placement : placements)
        {
            SCOPED_TRACE(testing::Message()
                         << played->GetName() << " heading " << placement.heading << " at z " << placement.position.z);
            Animator& animator = MakeHumanoid(false, played);
            objects->Add<RendererTestRecorder>(root->GetGameObject());
            root->SetPosition(placement.position);
            root->SetRotation(placement.rotation);
            const vintral::Human& human = *avatar->GetAvatarConstant()->m_Human;
            const auto node = [&](int32_t bone) {
                return bones[uint32_t(
                    avatar->GetAvatarConstant()->m_HumanSkeletonIndexArray[human.m_HumanBoneIndex[bone]])];
            };
            g_Reacher = &animator;
            g_UpperArm = node(vintral::kLeftUpperArm);
            // Down and forward of the shoulder, within the arm's reach, in the Animator's facing.
            g_Reach = RotateVectorByQuat(placement.rotation, Vector3f(-0.25f, -0.3f, 0.2f));
            for (int frame = 1; frame <= 2; ++frame)
            {
                SCOPED_TRACE(frame);
                Frame(animator);
                const Vector3f reached = node(vintral::kLeftHand)->GetPosition() - g_Target;
                EXPECT_LT(std::sqrt(reached.x * reached.x + reached.y * reached.y + reached.z * reached.z), 1e-3f);
                // The body stands with its Animator wherever that is.
                const Vector3f shoulder = root->InverseTransformPoint(g_UpperArm->GetPosition());
                if (shoulders.size() < 2)
                    shoulders.push_back(shoulder);
                else
                {
                    EXPECT_NEAR(shoulder.x, shoulders[uint32_t(frame - 1)].x, 1e-4f);
                    EXPECT_NEAR(shoulder.y, shoulders[uint32_t(frame - 1)].y, 1e-4f);
                    EXPECT_NEAR(shoulder.z, shoulders[uint32_t(frame - 1)].z, 1e-4f);
                }
            }
        }
    }
    g_Reacher = nullptr;
    g_UpperArm = nullptr;
}

TEST_F(AnimatorHumanoidRootMotionTest, AnAnimatorOutOfViewMovesAsItWouldInView)
{
    // "Slider" blends "Slide" over "Stride": the blended feet move unlike the blended body, so the
    // pivot between them corrects the motion once the first evaluation is over. Culling the
    // transform updates leaves root motion running, the correction included.
    AnimatorController* slider = data->Load<AnimatorController>(41);
    ASSERT_NE(slider, nullptr);
    struct Case
    {
        const char* what;
        int32_t cullingMode;
        float pivotFactor;
    };
    const Case cases[] = {
        {"in view", Animator::kAlwaysAnimate, 1.0f},
        {"out of view", Animator::kCullUpdateTransforms, 1.0f},
        {"in view without the correction", Animator::kAlwaysAnimate, 0.0f},
    };
    std::vector<Vector3f> paths[std::size(cases)];
    for (size_t c = 0; c < std::size(cases); ++c)
    {
        SCOPED_TRACE(cases[c].what);
        Animator& animator = MakeHumanoid(true, slider);
        objects->Add<PlainTestRenderer>(bones[1]->GetGameObject());
        animator.m_CullingMode = cases[c].cullingMode;
        animator.SetupCulling();
        EXPECT_EQ(animator.IsVisible(), cases[c].cullingMode == Animator::kAlwaysAnimate ? 1 : 0);
        animator.GetAvatarData().input->m_PivotFactor = cases[c].pivotFactor;
        for (int frame = 1; frame <= 6; ++frame)
        {
            Frame(animator);
            EXPECT_FALSE(animator.GetAvatarData().state->m_FirstEval) << frame;
            paths[c].push_back(root->GetPosition());
        }
    }
    for (size_t frame = 0; frame < paths[0].size(); ++frame)
    {
        SCOPED_TRACE(frame + 1);
        EXPECT_NEAR(paths[1][frame].x, paths[0][frame].x, 1e-5f);
        EXPECT_NEAR(paths[1][frame].z, paths[0][frame].z, 1e-5f);
    }
    EXPECT_GT(Magnitude(paths[2].back() - paths[0].back()), 5e-3f) << "the correction moves the Animator";
}

// A curve of the root's motion, from v0 at 0 to v1 at `length`, at constant speed.
std::string SteadyMotionCurve(const char* attribute, float v0, float v1, float length)
{
    const std::string slope = std::to_string((v1 - v0) / length);
    return std::string(R"({"path": "", "property": "float", "class": 95, "attribute": ")") + attribute +
           R"(", "keys": [{"time": 0, "value": )" + std::to_string(v0) + R"(, "inTangent": )" + slope +
           R"(, "outTangent": )" + slope + R"(}, {"time": )" + std::to_string(length) + R"(, "value": )" +
           std::to_string(v1) + R"(, "inTangent": )" + slope + R"(, "outTangent": )" + slope + "}]}, ";
}

// The walker whose Idle (1 s) and Walk (2 s) both carry the Animator forward along z at 1 per
// second; "Layered" (id 6) plays Idle on its base layer and Walk on a second one at half weight.
std::string GlidingWalker()
{
    std::string bundle = kWalkerBundle;
    const auto steady = [](float length)
    {
        return SteadyMotionCurve("MotionT.x", 0, 0, length) + SteadyMotionCurve("MotionT.y", 0, 0, length) +
               SteadyMotionCurve("MotionT.z", 0, length, length) + SteadyMotionCurve("MotionQ.x", 0, 0, length) +
               SteadyMotionCurve("MotionQ.y", 0, 0, length) + SteadyMotionCurve("MotionQ.z", 0, 0, length) +
               SteadyMotionCurve("MotionQ.w", 1, 1, length);
    };
    const std::string curves = R"("curves": [)";
    const size_t idle = bundle.find(curves) + curves.size();
    bundle.insert(idle, steady(1.0f));
    const size_t walk = bundle.find(curves, idle) + curves.size();
    bundle.insert(walk, steady(2.0f));
    const std::string layered = R"(,
  {"class": "AnimatorController", "id": 6, "fields": {"m_Name": "Layered", "m_AnimationClips": [{"ref": 2}, {"ref": 3}]},
   "controller": {"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": 0, "loop": true}]},
                             {"name": "Upper", "weight": 0.5, "states": [{"name": "Walk", "clip": 1, "loop": true}]}]}})";
    bundle.insert(bundle.rfind("]}]}"), layered);
    return bundle;
}

class AnimatorBlendedRootMotionTest : public AnimatorRootMotionTest
{
  protected:
    std::string Bundle() const override { return GlidingWalker(); }
};

TEST_F(AnimatorBlendedRootMotionTest, ABlendOfClipsMovesTheAnimatorOverEachFramesDelta)
{
    // Every clip glides at 1 per second, so any blend of them moves the Animator by the frame's
    // delta, however the deltas change: through a transition and with a second layer over the base.
    const float steps[] = {0.1f, 0.1f, 0.05f, 0.1f, 0.02f, 0.04f, 0.2f, 0.1f};
    for (const bool layered : {false, true})
        for (const bool linearVelocityBlending : {false, true})
        {
            SCOPED_TRACE(testing::Message() << (layered ? "two layers" : "transition") << ", "
                                            << (linearVelocityBlending ? "velocities" : "deltas"));
            Animator& animator = MakeHero(true, layered ? data->Load<AnimatorController>(6) : nullptr);
            animator.m_LinearVelocityBlending = linearVelocityBlending;
            AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
            const uint32_t speed = controller->GetControllerConstant()->m_Values->m_ValueArray[0].m_ID;
            float z = 0.0f;
            bool blended = layered;
            for (size_t i = 0; i < std::size(steps); ++i)
            {
                SCOPED_TRACE(i);
                if (i == 2 && !layered)
                {
                    ASSERT_EQ(playable.SetFloat(speed, 1.0f), AnimatorControllerPlayable::kParameterDone);
                }
                animator.GetGraphHandle().Resolve()->EvaluateNow(steps[i]);
                blended = blended || playable.IsInTransition(0);
                const Vector3f position = root->GetPosition();
                EXPECT_NEAR(position.z - z, steps[i], 1e-4f);
                EXPECT_NEAR(position.x, 0.0f, 1e-5f);
                z = position.z;
            }
            EXPECT_TRUE(blended);
        }
}
} // namespace

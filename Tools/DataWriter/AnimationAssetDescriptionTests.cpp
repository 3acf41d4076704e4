#include "Tools/DataWriter/AnimatorControllerDescription.h"
#include "Tools/DataWriter/AvatarDescription.h"

#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>

namespace
{
template <typename T> struct Destroyer
{
    void operator()(T* object) const { DestroySingleObject(object); }
};
template <typename T> using ObjectPtr = std::unique_ptr<T, Destroyer<T>>;

template <typename T> ObjectPtr<T> New()
{
    return ObjectPtr<T>(static_cast<T*>(
        Object::Produce(nullptr, T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
}

rapidjson::Document Parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

uint32_t Hash(const char* text) { return CRC32(text, std::strlen(text)); }

// The written object read back by the binary stream, as the player reads it.
template <typename T> ObjectPtr<T> WrittenAndRead(T& source)
{
    const TransferTest::Bytes bytes = SerializedFileWriter::WriteObjectData(source, 0);
    ObjectPtr<T> read = New<T>();
    TransferTest::ReadStreamOf(bytes, ObjectRoot{*read});
    return read;
}

TEST(AvatarDescription, BonesBecomeASkeletonUnderTheAnimatorsTransformWithPathIdsAndPoses)
{
    ObjectPtr<Avatar> source = New<Avatar>();
    std::string error;
    ASSERT_TRUE(ReadDescribedAvatar(Parse(R"({"bones": [
        {"path": "Hips", "position": [0, 1, 0]},
        {"path": "Hips/Spine", "position": [0, 0.5, 0], "rotation": [0, 0.7071068, 0, 0.7071068]},
        {"path": "Hips/Spine/Head", "position": [0, 0.5, 0], "scale": [2, 2, 2]}]})"),
                                    *source, error))
        << error;
    EXPECT_EQ(source->GetAvatarAllocator().GetBlockCount(), 1u) << "the constant fills its one reserved block";
    EXPECT_EQ(source->GetAvatarAllocator().GetCurrentBlockCapacity(), source->GetAvatarSize());
    ObjectPtr<Avatar> avatar = WrittenAndRead(*source);
    const vintral::AvatarConstant* constant = avatar->GetAvatarConstant();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(avatar->GetAvatarSize(), source->GetAvatarSize());
    EXPECT_GT(avatar->GetAvatarSize(), 0u);
    const vintral::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    ASSERT_EQ(skeleton.m_Count, 4u);
    const struct
    {
        const char* path;
        int32_t parent;
        float y;
    } nodes[] = {{"", -1, 0.0f}, {"Hips", 0, 1.0f}, {"Hips/Spine", 1, 1.5f}, {"Hips/Spine/Head", 2, 2.0f}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(nodes[i].path);
        EXPECT_EQ(skeleton.m_Node[i].m_ParentId, nodes[i].parent);
        EXPECT_EQ(skeleton.m_ID[i], Hash(nodes[i].path));
        EXPECT_EQ(constant->m_SkeletonNameIDArray[i], Hash(nodes[i].path));
        EXPECT_NEAR(constant->m_AvatarSkeletonPose->m_X[i].t.y, nodes[i].y, 1e-6f) << "the bind pose is global";
        EXPECT_EQ(avatar->GetTableOfStrings().at(Hash(nodes[i].path)), nodes[i].path);
    }
    EXPECT_EQ(constant->m_DefaultPose->m_X[2].t.y, 0.5f) << "the default pose is local";
    EXPECT_NEAR(constant->m_DefaultPose->m_X[2].q.y, 0.7071068f, 1e-7f);
    EXPECT_EQ(constant->m_DefaultPose->m_X[3].s.x, 2.0f);
    EXPECT_FALSE(avatar->IsHuman());
}

TEST(AvatarDescription, BadDescriptionsNameTheirKey)
{
    const struct
    {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({})", ".bones: expected an array"},
        {R"({"bones": [], "human": {}})", ".human: unknown key"},
        {R"({"bones": [{"path": "Hips/Spine"}]})", ".bones[0].path: its parent \"Hips\" is not described before it"},
        {R"({"bones": [{"path": "Hips"}, {"path": "Hips"}]})", ".bones[1].path: \"Hips\" is described twice"},
        {R"({"bones": [{"path": "Hips/"}]})", ".bones[0].path: expected a path of names separated by '/'"},
        {R"({"bones": [{"path": "Hips", "rotation": [0, 0, 1]}]})", ".bones[0].rotation: expected 4 numbers"},
        {R"({"bones": [{"path": "Hips", "size": 1}]})", ".bones[0].size: unknown key"},
    };
    for (const auto& c : cases)
    {
        ObjectPtr<Avatar> avatar = New<Avatar>();
        std::string error;
        EXPECT_FALSE(ReadDescribedAvatar(Parse(c.json), *avatar, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

const char* const kTwoStateController = R"({
  "parameters": [{"name": "Speed", "type": "float", "default": 0.5}, {"name": "Jump", "type": "trigger"},
                 {"name": "Mode", "type": "int", "default": 2}],
  "layers": [{"name": "Base Layer", "defaultState": "Walk", "states": [
    {"name": "Idle", "clip": 0, "loop": true, "transitions": [
      {"to": "Walk", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}], "duration": 0.25}]},
    {"name": "Walk", "clip": 1, "speed": 2, "writeDefaults": false, "transitions": [
      {"to": "Idle", "exitTime": 0.75, "offset": 0.5, "fixedDuration": true,
       "conditions": [{"parameter": "Jump", "mode": "if"}]}]}]}]
})";

TEST(AnimatorControllerDescription, StatesTransitionsAndParametersBecomeTheConstantWithNamedIds)
{
    ObjectPtr<AnimatorController> source = New<AnimatorController>();
    std::string error;
    ASSERT_TRUE(ReadDescribedAnimatorController(Parse(kTwoStateController), *source, error)) << error;
    EXPECT_EQ(source->GetControllerAllocator().GetBlockCount(), 1u) << "the constant fills its one reserved block";
    EXPECT_EQ(source->GetControllerAllocator().GetCurrentBlockCapacity(), source->GetControllerSize());
    ObjectPtr<AnimatorController> controller = WrittenAndRead(*source);
    const vintral::ControllerConstant* constant = controller->GetControllerConstant();
    ASSERT_NE(constant, nullptr) << "the constant passes the load checks";
    EXPECT_EQ(controller->GetControllerSize(), source->GetControllerSize());
    ASSERT_EQ(constant->m_LayerCount, 1u);
    EXPECT_EQ(constant->m_LayerArray[0]->m_DefaultWeight, 1.0f);
    ASSERT_EQ(constant->m_StateMachineCount, 1u);
    const vintral::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    ASSERT_EQ(machine.m_StateConstantCount, 2u);
    EXPECT_EQ(machine.m_DefaultState, 1u);

    const vintral::StateConstant& idle = *machine.m_StateConstantArray[0];
    EXPECT_EQ(idle.m_NameID, Hash("Idle"));
    EXPECT_EQ(idle.m_FullPathID, Hash("Base Layer.Idle"));
    EXPECT_TRUE(idle.m_Loop);
    EXPECT_TRUE(idle.m_WriteDefaultValues);
    ASSERT_EQ(idle.m_BlendTreeConstantCount, 1u);
    EXPECT_EQ(idle.m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ClipID, 0u);
    ASSERT_EQ(idle.m_TransitionConstantCount, 1u);
    const vintral::TransitionConstant& toWalk = *idle.m_TransitionConstantArray[0];
    EXPECT_EQ(toWalk.m_DestinationState, 1u);
    EXPECT_EQ(toWalk.m_TransitionDuration, 0.25f);
    EXPECT_FALSE(toWalk.m_HasExitTime);
    EXPECT_EQ(toWalk.m_ExitTime, 0.9f);
    ASSERT_EQ(toWalk.m_ConditionConstantCount, 1u);
    EXPECT_EQ(toWalk.m_ConditionConstantArray[0]->m_ConditionMode, 3u);
    EXPECT_EQ(toWalk.m_ConditionConstantArray[0]->m_EventID, Hash("Speed"));
    EXPECT_EQ(toWalk.m_ConditionConstantArray[0]->m_EventThreshold, 0.1f);

    const vintral::StateConstant& walk = *machine.m_StateConstantArray[1];
    EXPECT_EQ(walk.m_Speed, 2.0f);
    EXPECT_FALSE(walk.m_WriteDefaultValues);
    EXPECT_EQ(walk.m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ClipID, 1u);
    const vintral::TransitionConstant& toIdle = *walk.m_TransitionConstantArray[0];
    EXPECT_TRUE(toIdle.m_HasExitTime);
    EXPECT_EQ(toIdle.m_ExitTime, 0.75f);
    EXPECT_EQ(toIdle.m_TransitionOffset, 0.5f);
    EXPECT_TRUE(toIdle.m_HasFixedDuration);
    EXPECT_EQ(toIdle.m_ConditionConstantArray[0]->m_ConditionMode, 1u);

    const vintral::ValueArrayConstant& values = *constant->m_Values;
    ASSERT_EQ(values.m_Count, 3u);
    const vintral::ValueArray& defaults = *constant->m_DefaultValues;
    EXPECT_EQ(values.m_ValueArray[0].m_Type, vintral::kFloatType);
    EXPECT_EQ(defaults.m_FloatValues[values.m_ValueArray[0].m_Index], 0.5f);
    EXPECT_EQ(values.m_ValueArray[1].m_Type, vintral::kTriggerType);
    EXPECT_FALSE(defaults.m_BoolValues[values.m_ValueArray[1].m_Index]);
    EXPECT_EQ(values.m_ValueArray[2].m_Type, vintral::kIntType);
    EXPECT_EQ(defaults.m_IntValues[values.m_ValueArray[2].m_Index], 2);

    for (const char* name : {"Speed", "Jump", "Mode", "Base Layer", "Idle", "Walk", "Base Layer.Walk"})
        EXPECT_STREQ(controller->GetStringForHash(Hash(name)), name);
}

TEST(AnimatorControllerDescription, BadDescriptionsNameTheirKey)
{
    const struct
    {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({})", ".layers: expected an array"},
        {R"({"layers": [], "states": []})", ".states: unknown key"},
        {R"({"parameters": [{"name": "A", "type": "vector"}], "layers": []})",
         ".parameters[0].type: expected \"float\", \"int\", \"bool\" or \"trigger\""},
        {R"({"parameters": [{"name": "A", "type": "int", "default": 0.5}], "layers": []})",
         ".parameters[0].default: expected a value of the parameter's type"},
        {R"({"parameters": [{"name": "A", "type": "bool"}, {"name": "A", "type": "bool"}], "layers": []})",
         ".parameters[1].name: \"A\" is described twice"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "transitions": [{"to": "T"}]}]}]})",
         ".layers[0].states[0].transitions[0].to: \"T\" is not a state of the layer"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "transitions": [{"to": "S", "conditions": [{"parameter": "P", "mode": "if"}]}]}]}]})",
         ".layers[0].states[0].transitions[0].conditions[0].parameter: \"P\" is not a parameter of the controller"},
        {R"({"parameters": [{"name": "P", "type": "bool"}], "layers": [{"name": "L", "states": [{"name": "S", "transitions": [{"to": "S", "conditions": [{"parameter": "P", "mode": "above"}]}]}]}]})",
         ".layers[0].states[0].transitions[0].conditions[0].mode: expected \"if\", \"ifNot\", \"greater\", \"less\", "
         "\"equals\" or \"notEqual\""},
        {R"({"layers": [{"name": "L", "defaultState": "X", "states": [{"name": "S"}]}]})",
         ".layers[0].defaultState: \"X\" is not a state of the layer"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S"}, {"name": "S"}]}]})",
         ".layers[0].states[1].name: \"S\" is described twice"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": -2}]}]})",
         ".layers[0].states[0].clip: expected an index into the controller's clips"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "loop": 1}]}]})",
         ".layers[0].states[0].loop: expected true or false"},
        {R"({"layers": [{"name": "L", "mask": ["Hips", 3], "states": [{"name": "S"}]}]})",
         ".layers[0].mask[1]: expected a transform path"},
    };
    for (const auto& c : cases)
    {
        ObjectPtr<AnimatorController> controller = New<AnimatorController>();
        std::string error;
        EXPECT_FALSE(ReadDescribedAnimatorController(Parse(c.json), *controller, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}
} // namespace

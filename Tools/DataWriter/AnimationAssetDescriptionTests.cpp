/*
 * Checks that a JSON description of an avatar or an animator controller becomes the expected
 * runtime constant, and that a bad description fails with an error naming the key at fault. The
 * success tests parse JSON, fill a new object from it, write that object with SerializedFileWriter
 * and read the bytes into a second object, so their expectations mostly concern what survives
 * serialization. The failure tests run a table of short descriptions and compare the whole error
 * text. Names are stored in the constants as CRC32 ids, so the tests hash the same text to compare
 * them. The humanoid tests also run the pose and muscle functions on the avatar read back and
 * compare the results with its bind pose.
 */
#include "Tools/DataWriter/AnimatorControllerDescription.h"
#include "Tools/DataWriter/AvatarDescription.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Vintral/BoneMuscles.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/HumanBodyFrame.h"
#include "Runtime/Animation/Vintral/HumanRetargeting.h"
#include "Runtime/Animation/Vintral/HumanValidation.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/DataWriter/HumanoidAvatarTestDescription.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Deleter for objects made by Object::Produce: they go back through DestroySingleObject, and a
// plain delete would bypass that.
template <typename T> struct Destroyer
{
    void operator()(T* object) const { DestroySingleObject(object); }
};
// Owns a test's object, so it is destroyed even when a failed ASSERT leaves the test early.
template <typename T> using ObjectPtr = std::unique_ptr<T, Destroyer<T>>;

// Makes an object from T's runtime class type. The cast to T is valid because the type passed to
// Produce is T's own.
template <typename T> ObjectPtr<T> New()
{
    return ObjectPtr<T>(static_cast<T*>(
        Object::Produce(nullptr, T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
}

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. A parse
// error is thus recorded with the text, and the test carries on with the document it got.
rapidjson::Document Parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// Hashes the characters without the terminating null, which must match how the code under test
// forms its ids, or no comparison of ids below would hold.
uint32_t Hash(const char* text) { return CRC32(text, std::strlen(text)); }

// The written object read back by the binary stream, as the player reads it.
template <typename T> ObjectPtr<T> WrittenAndRead(T& source)
{
    const InMemoryTransfer::Bytes bytes = SerializedFileWriter::WriteObjectData(source, 0);
    // The bytes go into a new object, not back into the source, so a field that was never written
    // cannot pass by still holding its old value.
    ObjectPtr<T> read = New<T>();
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{*read});
    return read;
}

// Describes a chain of three bones with local transforms and expects four nodes, since node 0 is
// added for the animator's own transform with the path "". Described bone n is therefore node n +
// 1, counting from zero.
TEST(AvatarDescription, BonesBecomeASkeletonUnderTheAnimatorsTransformWithPathIdsAndPoses)
{
    ObjectPtr<Avatar> source = New<Avatar>();
    std::string error;
    // The bones are listed parent first. Spine has a quarter turn about y, which leaves Head's
    // offset along y unchanged and so keeps the expected heights simple sums.
    ASSERT_TRUE(ReadDescribedAvatar(Parse(R"({"bones": [
        {"path": "Hips", "position": [0, 1, 0]},
        {"path": "Hips/Spine", "position": [0, 0.5, 0], "rotation": [0, 0.7071068, 0, 0.7071068]},
        {"path": "Hips/Spine/Head", "position": [0, 0.5, 0], "scale": [2, 2, 2]}], "rootMotionBone": "Hips"})"),
                                    *source, error))
        << error;
    // Block count and capacity are checked on the source, because they show how the reader built
    // the constant: a capacity equal to the avatar size means the space reserved was exactly the
    // space needed.
    EXPECT_EQ(source->GetAvatarAllocator().GetBlockCount(), 1u) << "the constant fills its one reserved block";
    EXPECT_EQ(source->GetAvatarAllocator().GetCurrentBlockCapacity(), source->GetAvatarSize());
    ObjectPtr<Avatar> avatar = WrittenAndRead(*source);
    const vintral::AvatarConstant* constant = avatar->GetAvatarConstant();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(avatar->GetAvatarSize(), source->GetAvatarSize());
    EXPECT_GT(avatar->GetAvatarSize(), 0u);
    const vintral::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    ASSERT_EQ(skeleton.m_Count, 4u);
    // Expected nodes in skeleton order, with parents as node indices and -1 for the root. The
    // heights are global: Hips 1, Spine 1 + 0.5 = 1.5, Head 1.5 + 0.5 = 2.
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
        // A node's id is the hash of its full path, not of its last name, so equal names under
        // different parents can be told apart.
        EXPECT_EQ(skeleton.m_ID[i], Hash(nodes[i].path));
        EXPECT_EQ(constant->m_SkeletonNameIDArray[i], Hash(nodes[i].path));
        EXPECT_NEAR(constant->m_AvatarSkeletonPose->m_X[i].t.y, nodes[i].y, 1e-6f) << "the bind pose is global";
        // The string table must lead back from the id to the path. at() throws for an id that is
        // absent, which also fails the test.
        EXPECT_EQ(avatar->GetTableOfStrings().at(Hash(nodes[i].path)), nodes[i].path);
    }
    // Node 2 is Spine. Here its height is the 0.5 that was described, while the bind pose above
    // gives 1.5 for the same node.
    EXPECT_EQ(constant->m_DefaultPose->m_X[2].t.y, 0.5f) << "the default pose is local";
    EXPECT_NEAR(constant->m_DefaultPose->m_X[2].q.y, 0.7071068f, 1e-7f);
    EXPECT_EQ(constant->m_DefaultPose->m_X[3].s.x, 2.0f);
    EXPECT_FALSE(avatar->IsHuman());

    // The root-motion bone with its bind transform; its skeleton and pose are the avatar's.
    EXPECT_EQ(constant->m_RootMotionBoneIndex, 1);
    // Index 1 is Hips, after the root. Its parent is the root at the origin, so its global height
    // equals the described 1.
    EXPECT_EQ(constant->m_RootMotionBoneX.t.y, 1.0f);
    // Checked with ASSERT because the lines after it follow this offset pointer.
    ASSERT_FALSE(constant->m_RootMotionSkeleton.IsNull());
    EXPECT_EQ(constant->m_RootMotionSkeleton->m_Count, 4u);
    EXPECT_EQ(constant->m_RootMotionSkeleton->m_ID[2], Hash("Hips/Spine"));
    ASSERT_EQ(constant->m_RootMotionSkeletonIndexCount, 4u);
    // The root-motion skeleton has the same four nodes as the avatar's, so its index array maps
    // node 3 to 3.
    EXPECT_EQ(constant->m_RootMotionSkeletonIndexArray[3], 3);
    EXPECT_EQ(constant->m_RootMotionSkeletonPose->m_X[3].t.y, 2.0f);
}

// Each description has to be refused with exactly the given text: the path of the key from the
// document's root, array positions counted from 0, a colon and the reason. Rewording an error in
// the reader means changing its row here.
TEST(AvatarDescription, BadDescriptionsNameTheirKey)
{
    // Some rows have a second fault, which fixes the order of the checks. The "Jaw Close" row maps
    // only Hips, yet expects the muscle error and not the missing "Spine", so muscles and unknown
    // keys under "human" are reported before missing bones. Its range [10, 20] is refused because
    // it does not contain 0, the bind pose.
    const struct
    {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({})", ".bones: expected an array"},
        {R"({"bones": [], "muscles": {}})", ".muscles: unknown key"},
        {R"({"bones": [{"path": "Hips/Spine"}]})", ".bones[0].path: its parent \"Hips\" is not described before it"},
        {R"({"bones": [{"path": "Hips"}, {"path": "Hips"}]})", ".bones[1].path: \"Hips\" is described twice"},
        {R"({"bones": [{"path": "Hips/"}]})", ".bones[0].path: expected a path of names separated by '/'"},
        {R"({"bones": [{"path": "Hips", "rotation": [0, 0, 1]}]})", ".bones[0].rotation: expected 4 numbers"},
        {R"({"bones": [{"path": "Hips", "size": 1}]})", ".bones[0].size: unknown key"},
        {R"({"bones": [{"path": "Hips"}], "human": {"bones": {"Pelvis": "Hips"}}})",
         ".human.bones.Pelvis: not a human bone name"},
        {R"({"bones": [{"path": "Hips"}], "human": {"bones": {"Hips": "Pelvis"}}})",
         ".human.bones.Hips: expected the path of a described bone"},
        {R"({"bones": [{"path": "Hips"}], "human": {"bones": {"Hips": "Hips", "Spine": "Hips"}}})",
         ".human.bones.Spine: its bone is already \"Hips\""},
        {R"({"bones": [{"path": "Hips"}], "human": {"bones": {"Hips": "Hips"}}})", ".human.bones: lacks \"Spine\""},
        {R"({"bones": [{"path": "Hips"}], "human": {"bones": {"Hips": "Hips"}, "muscles": {"Jaw Close": [10, 20]}}})",
         ".human.muscles.Jaw Close: expected [minimum <= 0, maximum >= 0] in degrees"},
        {R"({"bones": [{"path": "Hips"}], "human": {"bones": {}, "muscles": {"Jaw Open": [0, 1]}}})",
         ".human.muscles.Jaw Open: not a muscle name"},
        {R"({"bones": [{"path": "Hips"}], "human": {"bones": {}, "size": 1}})", ".human.size: unknown key"},
        {R"({"bones": [{"path": "Hips"}], "rootMotionBone": "Root"})",
         ".rootMotionBone: expected the path of a described bone"},
    };
    for (const auto& c : cases)
    {
        // A new avatar for each row keeps whatever a failed read left behind out of the next one.
        ObjectPtr<Avatar> avatar = New<Avatar>();
        std::string error;
        EXPECT_FALSE(ReadDescribedAvatar(Parse(c.json), *avatar, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

// Builds the humanoid that both tests below share and returns the copy read back from bytes. A
// failed read is recorded but does not stop the caller, since EXPECT does not return.
ObjectPtr<Avatar> WrittenHumanoid()
{
    ObjectPtr<Avatar> source = New<Avatar>();
    std::string error;
    EXPECT_TRUE(ReadDescribedAvatar(Parse(kHumanoidAvatar), *source, error)) << error;
    EXPECT_EQ(source->GetAvatarAllocator().GetBlockCount(), 1u) << "the constant fills its one reserved block";
    return WrittenAndRead(*source);
}

// A position or direction with w set to 0, as ExpectNear leaves w out of its comparison.
vintral::float4 Point(float x, float y, float z) { return vintral::float4(x, y, z, 0.0f); }

// Compares x, y and z one by one, so the tolerance holds per component and not for the distance
// between the points.
void ExpectNear(const vintral::float4& a, const vintral::float4& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// A quaternion and its negative are the same rotation, so the absolute value of the dot product is
// compared with 1. Both must be unit length. The tolerance of 1e-5 lets through a difference of
// about half a degree, since the cosine is that of half the angle.
void ExpectSameRotation(const vintral::float4& a, const vintral::float4& b, const char* what)
{
    EXPECT_NEAR(std::fabs(vintral::Dot4(a, b)), 1.0f, 1e-5f) << what;
}

// The human skeleton keeps the mapped nodes and the root, so a parent there may be several steps
// up in the avatar. LeftHand, for one, hangs from the left lower arm although a "Twist" node lies
// between them, and Hips hangs from the root although "Root" does.
TEST(AvatarDescription, HumanMapsItsBonesToASkeletonOfTheMappedNodesUnderTheirNearestMappedAncestors)
{
    using namespace vintral;
    ObjectPtr<Avatar> avatar = WrittenHumanoid();
    ASSERT_TRUE(avatar->IsHuman());
    const AvatarConstant& constant = *avatar->GetAvatarConstant();
    const Human& human = *constant.m_Human;
    const char* reason = nullptr;
    EXPECT_TRUE(ValidateHuman(human, &reason)) << reason;
    const Skeleton& skeleton = *human.m_Skeleton;
    const Skeleton& avatarSkeleton = *constant.m_AvatarSkeleton;
    ASSERT_EQ(skeleton.m_Count, 20u) << "the root and 19 mapped bones";
    ASSERT_EQ(constant.m_HumanSkeletonIndexCount, skeleton.m_Count);
    // The reverse array has an entry for every avatar node, mapped or not, with -1 for a node that
    // the human skeleton lacks.
    ASSERT_EQ(constant.m_HumanSkeletonReverseIndexCount, avatarSkeleton.m_Count);
    EXPECT_EQ(constant.m_HumanSkeletonIndexArray[0], 0) << "the human root is the animator's transform";
    EXPECT_EQ(constant.m_HumanSkeletonReverseIndexArray[1], -1) << "\"Root\" is not mapped";
    // A sample of bones with their avatar paths. A parentBone of -1 means that the parent is the
    // human root, node 0.
    const struct
    {
        int32_t bone;
        const char* path;
        int32_t parentBone;
    } bones[] = {
        {kHips, "Root/Hips", -1},
        {kSpine, "Root/Hips/Spine", kHips},
        {kChest, "Root/Hips/Spine/Chest", kSpine},
        {kHead, "Root/Hips/Spine/Chest/Neck/Head", kNeck},
        {kLeftUpperArm, "Root/Hips/Spine/Chest/LeftArm", kChest},
        {kLeftHand, "Root/Hips/Spine/Chest/LeftArm/LeftForeArm/Twist/LeftHand", kLeftLowerArm},
        {kRightHand, "Root/Hips/Spine/Chest/RightArm/RightForeArm/RightHand", kRightLowerArm},
        {kLeftToes, "Root/Hips/LeftUpLeg/LeftLeg/LeftFoot/LeftToe", kLeftFoot},
        {kRightUpperLeg, "Root/Hips/RightUpLeg", kHips},
    };
    for (const auto& b : bones)
    {
        SCOPED_TRACE(b.path);
        const int32_t node = human.m_HumanBoneIndex[b.bone];
        // Node 0 is the root and -1 marks an unmapped bone, so a mapped bone must be above 0. The
        // ASSERT also keeps a negative value from indexing the arrays below.
        ASSERT_GT(node, 0);
        EXPECT_EQ(skeleton.m_ID[node], Hash(b.path));
        EXPECT_EQ(skeleton.m_Node[node].m_ParentId, b.parentBone < 0 ? 0 : human.m_HumanBoneIndex[b.parentBone]);
        // Goes from the human node to the avatar node and back again. The two index arrays must be
        // inverses of each other on mapped nodes.
        const int32_t avatarNode = constant.m_HumanSkeletonIndexArray[node];
        EXPECT_EQ(avatarSkeleton.m_ID[avatarNode], Hash(b.path));
        EXPECT_EQ(constant.m_HumanSkeletonReverseIndexArray[avatarNode], node);
    }
    for (const int32_t bone : {kUpperChest, kLeftShoulder, kRightShoulder, kLeftEye, kRightEye, kJaw})
        EXPECT_EQ(human.m_HumanBoneIndex[bone], -1) << BoneNameOf(bone);

    // The local pose rebuilds the bind pose of every mapped node.
    memory::ChainedAllocator allocator(kMemAnimation);
    // The pose takes its memory from the local allocator and is not deleted here, so it must not
    // be used after the allocator is gone.
    SkeletonPose* global = NewSkeletonPose(skeleton, allocator);
    PoseLocalToWorld(skeleton, *human.m_SkeletonPose, *global);
    // Starts at 1, as the root has no bone. Positions and rotations are compared in global space,
    // because local ones differ wherever an unmapped avatar node was skipped.
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
    {
        const xform& bind = constant.m_AvatarSkeletonPose->m_X[constant.m_HumanSkeletonIndexArray[i]];
        ExpectNear(global->m_X[i].t, bind.t, 1e-5f, "position");
        ExpectSameRotation(global->m_X[i].q, bind.q, "rotation");
    }

    // Masses of the mapped bones only, summing to 1; the tuning values keep their defaults.
    float total = 0.0f;
    // Unmapped bones must hold exactly 0, so a sum of 1 means that the mapped masses were divided
    // by their own total.
    for (int32_t bone = 0; bone < kHumanBoneCount; ++bone)
    {
        total += human.m_HumanBoneMass[bone];
        if (human.m_HumanBoneIndex[bone] < 0)
        {
            EXPECT_EQ(human.m_HumanBoneMass[bone], 0.0f) << BoneNameOf(bone);
        }
    }
    EXPECT_NEAR(total, 1.0f, 1e-6f);
    // Dividing by a common total leaves ratios alone: Hips to Spine stays 12 / 2.5 = 4.8 whichever
    // bones are mapped.
    EXPECT_NEAR(human.m_HumanBoneMass[kHips] / human.m_HumanBoneMass[kSpine], 12.0f / 2.5f, 1e-5f);
    // The total is 82.5 - 13 = 69.5, which gives Hips 12 / 69.5, about 0.173.
    EXPECT_NEAR(human.m_HumanBoneMass[kHips], 12.0f / 69.5f, 1e-6f) << "82.5 less the unmapped bones' 13";
    EXPECT_EQ(human.m_ArmTwist, 0.5f);
    EXPECT_EQ(human.m_LegTwist, 0.5f);
    EXPECT_EQ(human.m_ArmStretch, 0.05f);
    EXPECT_EQ(human.m_LegStretch, 0.05f);
    EXPECT_EQ(human.m_FeetSpacing, 0.0f);
    EXPECT_FALSE(human.m_HasLeftHand || human.m_HasRightHand || human.m_HasTDoF);

    // The root transform is the bind pose's body frame, its height the scale.
    const xform body = ComputeBodyFrame(human, *global);
    ExpectNear(human.m_RootX.t, body.t, 1e-5f, "root position");
    EXPECT_NEAR(human.m_RootX.t.x, 0.0f, 1e-6f) << "the rig is symmetric";
    // Compared exactly, since the scale is meant to be the stored height itself and not a second
    // computation of it.
    EXPECT_EQ(human.m_Scale, human.m_RootX.t.y);
    ExpectSameRotation(BodyRotation(human, *global), kQuaternionIdentity, "the bind pose is the reference body");

    EXPECT_EQ(constant.m_RootMotionBoneIndex, -1);
}

// Checks the joint axes from three sides: their direction, length and limits against a table,
// muscle values of zero against the bind pose in both directions, and finally a whole retargeted
// pose.
TEST(AvatarDescription, HumanAxesGiveTheBindPoseAtZeroMusclesAlongTheBonesWithinTheMuscleRanges)
{
    using namespace vintral;
    ObjectPtr<Avatar> avatar = WrittenHumanoid();
    const Human& human = *avatar->GetAvatarConstant()->m_Human;
    const Skeleton& skeleton = *human.m_Skeleton;
    const SkeletonPose& reference = *human.m_SkeletonPose;
    memory::ChainedAllocator allocator(kMemAnimation);
    SkeletonPose* global = NewSkeletonPose(skeleton, allocator);
    SkeletonPose* local = NewSkeletonPose(skeleton, allocator);
    PoseLocalToWorld(skeleton, reference, *global);
    // The working pose starts as a copy of the reference, so the nodes that WriteBoneMuscles is
    // not asked to change already hold their bind transforms.
    PoseCopyPrefix(reference, *local);
    // 40 degrees is about 0.698 radians, the unit in which the limits are stored. It gives both
    // ends of the symmetric ranges in the table.
    constexpr float kDegrees40 = 40.0f * 3.14159265f / 180.0f;
    // Directions are global and lengths are in the rig's units. The tilted direction of Chest and
    // Head is (0, cos 20, sin 20) in degrees. The foot's offset (0, -0.05, 0.12) has length
    // sqrt(0.0025 + 0.0144) = 0.13. An axis whose minimum and maximum are both 0 has no range, and
    // the hand and head expect length 0.
    const struct
    {
        int32_t bone;
        float4 direction;
        float length;
        float3 minimum, maximum;
    } cases[] = {
        {kHips, Point(0, 1, 0), 0.1f, {0, 0, 0}, {0, 0, 0}},
        {kChest,
         Point(0, 0.9396926f, 0.3420201f),
         0.25f,
         {-kDegrees40, -kDegrees40, -kDegrees40},
         {kDegrees40, kDegrees40, kDegrees40}},
        {kLeftUpperArm,
         Point(-1, 0, 0),
         0.3f,
         {-kDegrees40, -kDegrees40, -kDegrees40},
         {kDegrees40, kDegrees40, kDegrees40}},
        {kLeftLowerArm,
         Point(-1, 0, 0),
         0.25f,
         {-kDegrees40, 0, -80.0f * 3.14159265f / 180.0f},
         {kDegrees40, 0, 10.0f * 3.14159265f / 180.0f}},
        {kRightLowerArm, Point(1, 0, 0), 0.25f, {-kDegrees40, 0, -kDegrees40}, {kDegrees40, 0, kDegrees40}},
        {kLeftFoot,
         Normalize3(Point(0, -0.05f, 0.12f)),
         0.13f,
         {0, -kDegrees40, -kDegrees40},
         {0, kDegrees40, kDegrees40}},
        {kRightLowerLeg, Point(0, -1, 0), 0.4f, {-kDegrees40, 0, -kDegrees40}, {kDegrees40, 0, kDegrees40}},
        {kLeftHand, Point(-1, 0, 0), 0.0f, {0, -kDegrees40, -kDegrees40}, {0, kDegrees40, kDegrees40}},
        {kHead,
         Point(0, 0.9396926f, 0.3420201f),
         0.0f,
         {-kDegrees40, -kDegrees40, -kDegrees40},
         {kDegrees40, kDegrees40, kDegrees40}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(BoneNameOf(c.bone));
        const int32_t node = human.m_HumanBoneIndex[c.bone];
        // A negative id means that the node has no axes, so this has to hold before the id is used
        // as an index.
        ASSERT_GE(skeleton.m_Node[node].m_AxesId, 0);
        const Axes& axes = skeleton.m_AxesArray[skeleton.m_Node[node].m_AxesId];
        // The bind rotation followed by the post rotation gives the joint's frame in global space.
        // Turning the unit x vector by it shows where that frame's x axis points.
        const float4 x = QuatRotate(QuatMul(global->m_X[node].q, axes.m_PostQ), Point(1, 0, 0));
        ExpectNear(x, c.direction, 1e-5f, "the x axis runs along the bone");
        EXPECT_NEAR(axes.m_Length, c.length, 1e-5f);
        ExpectNear(axes.m_Limit.m_Min, c.minimum, 1e-6f, "minimum");
        ExpectNear(axes.m_Limit.m_Max, c.maximum, 1e-6f, "maximum");
        // Writes zero muscles into the working pose, then reads muscles from the untouched
        // reference, so an error that the two functions share cannot cancel out.
        WriteBoneMuscles(skeleton, *local, float4(0, 0, 0, 0), node);
        ExpectSameRotation(local->m_X[node].q, reference.m_X[node].q, "zero muscles give the bind pose");
        const float4 read = ReadBoneMuscles(skeleton, reference, node);
        ExpectNear(read, Point(0, 0, 0), 1e-5f, "the bind pose reads as zero muscles");
    }

    // A zero-muscle pose at the reference body retargets to the bind pose; a full bend of the
    // left elbow turns the forearm by the range's 80 degrees.
    HumanPose pose, working;
    // Human poses keep the root position divided by the scale. As the scale equals the root's
    // height, y becomes 1 here whatever the size of the rig.
    pose.m_RootX.t = human.m_RootX.t * (1.0f / human.m_Scale);
    SkeletonPose* out = NewSkeletonPose(skeleton, allocator);
    SkeletonPose* scratch = NewSkeletonPose(skeleton, allocator);
    // The result in out is local. The scratch pose is working space for the call and is free
    // afterwards, so the next line reuses it for the global pose.
    ApplyHumanPoseToSkeleton(human, pose, nullptr, xform(), working, *out, *scratch);
    PoseLocalToWorld(skeleton, *out, *scratch);
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
    {
        ExpectNear(scratch->m_X[i].t, global->m_X[i].t, 1e-4f, "retargeted position");
        ExpectSameRotation(scratch->m_X[i].q, global->m_X[i].q, "retargeted rotation");
    }
    // A value of -1 takes the muscle to the lower end of its range, which is -80 degrees in the
    // table, and not to the upper end of 10.
    pose.m_DoFArray[42] = -1.0f;
    ApplyHumanPoseToSkeleton(human, pose, nullptr, xform(), working, *out, *scratch);
    const int32_t elbow = human.m_HumanBoneIndex[kLeftLowerArm];
    // The conjugate of the bind rotation cancels it, leaving the turn made by the muscle alone.
    const float4 turn = QuatMul(QuatConj(reference.m_X[elbow].q), out->m_X[elbow].q);
    // w is the cosine of half the angle, so 80 degrees shows as cos 40, about 0.766. The absolute
    // value makes the sign of the quaternion irrelevant.
    EXPECT_NEAR(2.0f * std::acos(std::fabs(turn.w)), 80.0f * 3.14159265f / 180.0f, 1e-4f);
}

// The default state is the second one, so an index left at 0 would be noticed. Idle and Walk set
// different keys, which lets one state show the described values and the other the defaults for
// keys left out.
const char* const kTwoStateController = R"({
  "parameters": [{"name": "Speed", "type": "float", "default": 0.5}, {"name": "Jump", "type": "trigger"},
                 {"name": "Mode", "type": "int", "default": 2}],
  "layers": [{"name": "Base Layer", "defaultState": "Walk", "states": [
    {"name": "Idle", "clip": 0, "loop": true, "transitions": [
      {"to": "Walk", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}], "duration": 0.25}]},
    {"name": "Walk", "clip": 1, "speed": 2, "speedParameter": "Speed", "writeDefaults": false, "transitions": [
      {"to": "Idle", "exitTime": 0.75, "offset": 0.5, "fixedDuration": true,
       "conditions": [{"parameter": "Jump", "mode": "if"}]}]}]}]
})";

// Follows each key of the description above into the constant read back: states and transitions by
// index, names by hash, and parameters through their per-type value arrays.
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
    // The layer gives no weight, so this is the default.
    EXPECT_EQ(constant->m_LayerArray[0]->m_DefaultWeight, 1.0f);
    ASSERT_EQ(constant->m_StateMachineCount, 1u);
    const vintral::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    ASSERT_EQ(machine.m_StateConstantCount, 2u);
    EXPECT_EQ(machine.m_DefaultState, 1u);

    const vintral::StateConstant& idle = *machine.m_StateConstantArray[0];
    EXPECT_EQ(idle.m_NameID, Hash("Idle"));
    // The full path is the layer's name, a dot and the state's name. Both this and the short name
    // are hashed into the state.
    EXPECT_EQ(idle.m_FullPathID, Hash("Base Layer.Idle"));
    EXPECT_TRUE(idle.m_Loop);
    EXPECT_TRUE(idle.m_WriteDefaultValues);
    ASSERT_EQ(idle.m_BlendTreeConstantCount, 1u);
    // A state's clip is held as a blend tree with a single node, whose clip id is the described
    // index.
    EXPECT_EQ(idle.m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ClipID, 0u);
    ASSERT_EQ(idle.m_TransitionConstantCount, 1u);
    const vintral::TransitionConstant& toWalk = *idle.m_TransitionConstantArray[0];
    EXPECT_EQ(toWalk.m_DestinationState, 1u);
    EXPECT_EQ(toWalk.m_TransitionDuration, 0.25f);
    EXPECT_FALSE(toWalk.m_HasExitTime);
    // Without an "exitTime" key the flag is false but the field still holds 0.9, so the flag and
    // not the value tells whether an exit time applies.
    EXPECT_EQ(toWalk.m_ExitTime, 0.9f);
    ASSERT_EQ(toWalk.m_ConditionConstantCount, 1u);
    // Mode 3 is "greater", and the trigger's "if" further down is mode 1.
    EXPECT_EQ(toWalk.m_ConditionConstantArray[0]->m_ConditionMode, 3u);
    EXPECT_EQ(toWalk.m_ConditionConstantArray[0]->m_EventID, Hash("Speed"));
    EXPECT_EQ(toWalk.m_ConditionConstantArray[0]->m_EventThreshold, 0.1f);

    const vintral::StateConstant& walk = *machine.m_StateConstantArray[1];
    EXPECT_EQ(walk.m_Speed, 2.0f);
    // The parameter is stored by the hash of its name, with 0 for a state that names none.
    EXPECT_EQ(walk.m_SpeedParamID, Hash("Speed"));
    EXPECT_EQ(idle.m_SpeedParamID, 0u) << "no parameter multiplies the idle state's speed";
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
    // Defaults lie in one array per type, and a parameter's m_Index counts within the array of its
    // own type. A trigger uses the bool array and is false when no default is described.
    const vintral::ValueArray& defaults = *constant->m_DefaultValues;
    EXPECT_EQ(values.m_ValueArray[0].m_Type, vintral::kFloatType);
    EXPECT_EQ(defaults.m_FloatValues[values.m_ValueArray[0].m_Index], 0.5f);
    EXPECT_EQ(values.m_ValueArray[1].m_Type, vintral::kTriggerType);
    EXPECT_FALSE(defaults.m_BoolValues[values.m_ValueArray[1].m_Index]);
    EXPECT_EQ(values.m_ValueArray[2].m_Type, vintral::kIntType);
    EXPECT_EQ(defaults.m_IntValues[values.m_ValueArray[2].m_Index], 2);

    // Parameters, layer, states and a full path must all lead back from hash to text, as the
    // constant itself holds just the ids.
    for (const char* name : {"Speed", "Jump", "Mode", "Base Layer", "Idle", "Walk", "Base Layer.Walk"})
        EXPECT_STREQ(controller->GetStringForHash(Hash(name)), name);
}

// The ranges are sorted by full path id, then layer, as the Animator looks them up; a behaviour
// index may serve several states.
TEST(AnimatorControllerDescription, StateBehavioursBecomeRangesOfTheStatesFullPathAndLayer)
{
    ObjectPtr<AnimatorController> source = New<AnimatorController>();
    std::string error;
    // Idle has no behaviours and must not produce a range, so four states give three ranges. Index
    // 0 is used in both layers, and Intro's list is deliberately not ascending.
    ASSERT_TRUE(ReadDescribedAnimatorController(Parse(R"({"layers": [
      {"name": "Base Layer", "states": [{"name": "Idle"}, {"name": "Intro", "behaviours": [2, 0]},
                                        {"name": "Menu", "behaviours": [1]}]},
      {"name": "Overlay", "states": [{"name": "Intro", "behaviours": [0]}]}]})"),
                                                *source, error))
        << error;
    ObjectPtr<AnimatorController> controller = WrittenAndRead(*source);
    const StateMachineBehaviourVectorDescription& read = controller->GetBehaviourVectorDescription();
    // One expected range: the full path and layer that form its key, and the behaviour indices in
    // described order.
    struct Expected
    {
        const char* path;
        int32_t layer;
        std::vector<uint32_t> indices;
    };
    std::vector<Expected> expected = {
        {"Base Layer.Intro", 0, {2, 0}}, {"Base Layer.Menu", 0, {1}}, {"Overlay.Intro", 1, {0}}};
    // Sorts by the hashes at run time, so the table can stay in reading order. The paths all
    // differ, so the layer is not needed to break ties.
    std::sort(expected.begin(), expected.end(),
              [](const Expected& a, const Expected& b) { return Hash(a.path) < Hash(b.path); });
    ASSERT_EQ(read.m_StateMachineBehaviourRanges.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(expected[i].path);
        const StateBehaviourRange& range = read.m_StateMachineBehaviourRanges[i];
        EXPECT_EQ(range.first.m_StateID, Hash(expected[i].path));
        EXPECT_EQ(range.first.m_LayerIndex, expected[i].layer);
        // Has to hold before the iterators below are formed, as a range past the end would make
        // them invalid.
        ASSERT_LE(range.second.m_StartIndex + range.second.m_Count, read.m_StateMachineBehaviourIndices.size());
        const std::vector<uint32_t> indices(read.m_StateMachineBehaviourIndices.begin() + range.second.m_StartIndex,
                                            read.m_StateMachineBehaviourIndices.begin() + range.second.m_StartIndex +
                                                range.second.m_Count);
        // The order within a state matters: Intro expects 2 then 0, as described, not the sorted
        // order.
        EXPECT_EQ(indices, expected[i].indices);
    }
}

// The controller's counterpart of the avatar table: the error gives the path through layers,
// states, transitions and conditions, each with its index, then the reason.
TEST(AnimatorControllerDescription, BadDescriptionsNameTheirKey)
{
    // Names are looked up where they are used: a transition target and a default state among the
    // layer's states, a condition's parameter among the controller's. The two speedParameter rows
    // show that an int parameter and an unknown one give the same reason.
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
        {R"({"parameters": [{"name": "P", "type": "int"}], "layers": [{"name": "L", "states": [{"name": "S", "speedParameter": "P"}]}]})",
         ".layers[0].states[0].speedParameter: \"P\" is not a float parameter of the controller"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "speedParameter": "Q"}]}]})",
         ".layers[0].states[0].speedParameter: \"Q\" is not a float parameter of the controller"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "loop": 1}]}]})",
         ".layers[0].states[0].loop: expected true or false"},
        {R"({"layers": [{"name": "L", "mask": ["Hips", 3], "states": [{"name": "S"}]}]})",
         ".layers[0].mask[1]: expected a transform path"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "behaviours": [0, -1]}]}]})",
         ".layers[0].states[0].behaviours[1]: expected an index into the controller's behaviours"},
    };
    for (const auto& c : cases)
    {
        // Each row starts from a new controller, so nothing kept from an earlier failure can
        // change the result.
        ObjectPtr<AnimatorController> controller = New<AnimatorController>();
        std::string error;
        EXPECT_FALSE(ReadDescribedAnimatorController(Parse(c.json), *controller, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}
} // namespace

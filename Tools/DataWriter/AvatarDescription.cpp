/*
 * Turns a JSON description of a transform hierarchy, with an optional human mapping and
 * root-motion bone, into the constant an Avatar holds. ReadDescribedAvatar first has ReadBones and
 * ReadHuman check the text and turn paths into node numbers. BuildConstant then lays out skeleton,
 * poses and ids, calling BuildHuman, and through it BuildAxes, when a human is described. Node
 * numbers tie the two stages together: the index in the bone list, the value in the path map and
 * the index in the avatar skeleton are the same number. A refused description ends in the first
 * stage, before the avatar is touched.
 */
#include "Tools/DataWriter/AvatarDescription.h"

#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Vintral/HumanBodyFrame.h"
#include "Runtime/Animation/Vintral/HumanValidation.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/DataWriter/AnimationDescriptionValues.h"

#include <array>
#include <cmath>
#include <map>

using namespace animation_description;

namespace
{
using JsonValue = rapidjson::Value;

struct DescribedBone
{
    std::string path;
    int32_t parent = -1;
    vintral::xform local;
};

// Numbers each node by the current size of bones, so the list must come in empty; nodes is
// replaced. A parent is looked up among the nodes read so far, so its number is lower than its
// children's.
bool ReadBones(const JsonValue& description, std::vector<DescribedBone>& bones, std::map<std::string, int32_t>& nodes,
               std::string& error)
{
    const JsonValue* list = nullptr;
    if (!ReadArray(description, "bones", "", true, list, error))
        return false;
    // Node 0 is the animator's own transform.
    bones.push_back(DescribedBone{});
    nodes = {{"", 0}};
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
    {
        const JsonValue& entry = (*list)[i];
        const std::string at = "bones[" + std::to_string(i) + "]";
        if (!entry.IsObject())
            return Fail(error, at, "expected an object");
        if (!OnlyKeys(entry, at, {"path", "position", "rotation", "scale"}, error))
            return false;
        DescribedBone bone;
        if (!ReadString(entry, "path", at, true, bone.path, error))
            return false;
        // An empty path would name node 0 again. Doubled slashes need no test of their own: for
        // "a//b" the parent comes out as "a/", which this check keeps out of nodes, so the lookup
        // below fails.
        if (bone.path.empty() || bone.path.front() == '/' || bone.path.back() == '/')
            return Fail(error, at + ".path", "expected a path of names separated by '/'");
        if (nodes.count(bone.path) != 0)
            return Fail(error, at + ".path", "\"" + bone.path + "\" is described twice");
        const size_t slash = bone.path.rfind('/');
        // For "Hips/Spine" the parent is "Hips"; a path without a slash gets "", which finds node
        // 0.
        const std::string parent = slash == std::string::npos ? std::string() : bone.path.substr(0, slash);
        const auto found = nodes.find(parent);
        if (found == nodes.end())
            return Fail(error, at + ".path", "its parent \"" + parent + "\" is not described before it");
        bone.parent = found->second;
        // A key left out keeps the identity value given here, while a key that is present but
        // malformed is an error.
        float position[3] = {0, 0, 0}, rotation[4] = {0, 0, 0, 1}, scale[3] = {1, 1, 1};
        if ((entry.HasMember("position") && !ReadNumbers(entry, "position", at, 3, position, error)) ||
            (entry.HasMember("rotation") && !ReadNumbers(entry, "rotation", at, 4, rotation, error)) ||
            (entry.HasMember("scale") && !ReadNumbers(entry, "scale", at, 3, scale, error)))
            return false;
        bone.local.t = vintral::float3(position[0], position[1], position[2]);
        bone.local.q = vintral::float4(rotation[0], rotation[1], rotation[2], rotation[3]);
        bone.local.s = vintral::float3(scale[0], scale[1], scale[2]);
        // The size is taken before the push, so it is the index the bone is about to get.
        nodes.emplace(bone.path, int32_t(bones.size()));
        bones.push_back(bone);
    }
    return true;
}

// Serves both the skeleton's ids and the table of strings; the two must hash the same full path or
// an id would find no entry.
uint32_t AvatarNameHash(const std::string& text) { return CRC32(text.data(), text.size()); }

// The arrays have no initial values, so nothing may read them before ReadHuman has filled them.
struct DescribedHuman
{
    // Avatar node of each human bone, -1 when not mapped.
    std::array<int32_t, vintral::kHumanBoneCount> nodes;
    // Range of each muscle in radians.
    std::array<float, vintral::kHumanMuscleCount> minimum, maximum;
    bool present = false;
};

int32_t FindNamed(const char* (*nameOf)(int32_t), int32_t count, const std::string& name)
{
    for (int32_t i = 0; i < count; ++i)
        if (name == nameOf(i))
            return i;
    return -1;
}

bool ReadHuman(const JsonValue& description, const std::map<std::string, int32_t>& nodes, DescribedHuman& human,
               std::string& error)
{
    // Filled before the early return, so the arrays hold values even without a human. A muscle the
    // description leaves out keeps its default range, about 0.698 radians each way.
    human.nodes.fill(-1);
    human.minimum.fill(-kDefaultMuscleDegrees * kRadiansPerDegree);
    human.maximum.fill(kDefaultMuscleDegrees * kRadiansPerDegree);
    if (!description.HasMember("human"))
        return true;
    human.present = true;
    const JsonValue& entry = description["human"];
    if (!entry.IsObject())
        return Fail(error, "human", "expected an object");
    if (!OnlyKeys(entry, "human", {"bones", "muscles"}, error))
        return false;
    if (!entry.HasMember("bones") || !entry["bones"].IsObject())
        return Fail(error, "human.bones", "expected an object");
    std::map<int32_t, std::string> mapped;
    for (const auto& member : entry["bones"].GetObject())
    {
        const std::string name = member.name.GetString();
        const std::string at = "human.bones." + name;
        const int32_t bone = FindNamed(&vintral::BoneNameOf, vintral::kHumanBoneCount, name);
        if (bone < 0)
            return Fail(error, at, "not a human bone name");
        if (!member.value.IsString())
            return Fail(error, at, "expected the path of a described bone");
        const auto node = nodes.find(member.value.GetString());
        // Node 0 is in the map under "", but it is the animator's own transform and can't serve as
        // a human bone.
        if (node == nodes.end() || node->second == 0)
            return Fail(error, at, "expected the path of a described bone");
        // RapidJSON keeps both members when an object repeats a key, so the same human bone can
        // turn up again.
        if (human.nodes[bone] >= 0)
            return Fail(error, at, "is mapped twice");
        // mapped goes from node to human bone name, and emplace leaves the first entry in place.
        // If "Hips" and "Spine" both give the path "Root", the second one read fails and the
        // message names the first.
        if (!mapped.emplace(node->second, name).second)
            return Fail(error, at, "its bone is already \"" + mapped[node->second] + "\"");
        human.nodes[bone] = node->second;
    }
    if (entry.HasMember("muscles"))
    {
        const JsonValue& muscles = entry["muscles"];
        if (!muscles.IsObject())
            return Fail(error, "human.muscles", "expected an object");
        for (const auto& member : muscles.GetObject())
        {
            const std::string name = member.name.GetString();
            const int32_t muscle = FindNamed(&vintral::MuscleNameOf, vintral::kHumanMuscleCount, name);
            if (muscle < 0)
                return Fail(error, "human.muscles." + name, "not a muscle name");
            float range[2] = {0, 0};
            if (!ReadNumbers(muscles, name.c_str(), "human.muscles", 2, range, error))
                return false;
            // Zero must lie in the range because zero muscles stand for the bind pose; [10, 50] is
            // refused. The negated form also turns away NaN, for which both comparisons are false.
            if (!(range[0] <= 0 && range[1] >= 0))
                return Fail(error, "human.muscles." + name, "expected [minimum <= 0, maximum >= 0] in degrees");
            human.minimum[muscle] = range[0] * kRadiansPerDegree;
            human.maximum[muscle] = range[1] * kRadiansPerDegree;
        }
    }
    return true;
}

// The bones a bone's axis points at, the first mapped one taken.
std::vector<int32_t> AxisTargets(int32_t bone)
{
    using namespace vintral;
    // Order matters within a list: a spine with neither chest nor upper chest mapped points at the
    // neck. Bones without a case, such as the head, hands and toes, get an empty list, and
    // BuildAxes then gives them length 0.
    switch (bone)
    {
    case kHips: return {kSpine};
    case kSpine: return {kChest, kUpperChest, kNeck, kHead};
    case kChest: return {kUpperChest, kNeck, kHead};
    case kUpperChest: return {kNeck, kHead};
    case kNeck: return {kHead};
    case kLeftUpperLeg: return {kLeftLowerLeg};
    case kRightUpperLeg: return {kRightLowerLeg};
    case kLeftLowerLeg: return {kLeftFoot};
    case kRightLowerLeg: return {kRightFoot};
    case kLeftFoot: return {kLeftToes};
    case kRightFoot: return {kRightToes};
    case kLeftShoulder: return {kLeftUpperArm};
    case kRightShoulder: return {kRightUpperArm};
    case kLeftUpperArm: return {kLeftLowerArm};
    case kRightUpperArm: return {kRightLowerArm};
    case kLeftLowerArm: return {kLeftHand};
    case kRightLowerArm: return {kRightHand};
    default: return {};
    }
}

// Zero muscles give the bind pose; the x axis runs along the bone to its target, or on along
// its parent's line where it has none. Axes without a muscle have a zero range.
vintral::Axes BuildAxes(const DescribedHuman& described, const vintral::Human& human,
                        const vintral::SkeletonPose& local, const vintral::SkeletonPose& global, int32_t bone,
                        int32_t node, int32_t parent)
{
    using namespace vintral;
    // node, parent and m_HumanBoneIndex count in the human skeleton, not the avatar's. parent must
    // be a real node, which holds because BuildHuman calls this from node 1 on.
    const xform& at = global.m_X[node];
    // The conjugate rotation takes the offset from skeleton space into the node's own frame. This
    // line from the parent through the node is the fallback; a mapped target replaces it below.
    float4 direction = QuatRotate(QuatConj(at.q), at.t - global.m_X[parent].t);
    float length = 0.0f;
    for (const int32_t target : AxisTargets(bone))
    {
        const int32_t targetNode = human.m_HumanBoneIndex[target];
        if (targetNode < 0)
            continue;
        const float4 offset = global.m_X[targetNode].t - at.t;
        direction = QuatRotate(QuatConj(at.q), offset);
        length = Length3(offset);
        break;
    }
    Axes axes;
    axes.m_Type = 0;
    axes.m_Length = length;
    const float4 x(1.0f, 0.0f, 0.0f, 0.0f);
    // A direction shorter than about 1e-6, as when a node sits on its parent, has no usable
    // heading, so the axis stays unturned.
    if (Dot3(direction, direction) < 1e-12f)
        axes.m_PostQ = kQuaternionIdentity;
    else if (Dot3(Normalize3(direction), x) < -0.99999f)
        axes.m_PostQ = float4(0.0f, 0.0f, 1.0f, 0.0f);
    else
        axes.m_PostQ = QuatShortestArc(x, direction);
    // With q the local rotation, PreQ is q times PostQ, so PreQ times the conjugate of PostQ gives
    // q back. That is how zero muscles reproduce the bind pose.
    axes.m_PreQ = QuatNormalize(QuatMul(local.m_X[node].q, axes.m_PostQ));
    for (int32_t i = 0; i < 3; ++i)
    {
        const int32_t muscle = BoneMuscleIndex(bone, i);
        axes.m_Limit.m_Min[i] = muscle < 0 ? 0.0f : described.minimum[muscle];
        axes.m_Limit.m_Max[i] = muscle < 0 ? 0.0f : described.maximum[muscle];
    }
    return axes;
}

// The human skeleton holds the avatar's root and the mapped nodes in avatar order, each under its
// nearest mapped ancestor; its pose is the bind pose made local to that skeleton.
vintral::Human* BuildHuman(const DescribedHuman& described, vintral::AvatarConstant& constant,
                           vintral::memory::Allocator& allocator)
{
    using namespace vintral;
    const Skeleton& avatar = *constant.m_AvatarSkeleton;
    const SkeletonPose& bind = *constant.m_AvatarSkeletonPose;
    // avatarOf goes from human node to avatar node, humanOf the other way, with -1 for nodes left
    // out. With nodes 0 root, 1 Armature, 2 Hips and 3 Spine, and only the last two mapped,
    // avatarOf becomes {0, 2, 3} and humanOf {0, -1, 1, 2}.
    std::vector<int32_t> humanOf(avatar.m_Count, -1), avatarOf{0};
    humanOf[0] = 0;
    std::vector<int32_t> boneOf(avatar.m_Count, -1);
    for (int32_t bone = 0; bone < kHumanBoneCount; ++bone)
        if (described.nodes[bone] >= 0)
            boneOf[described.nodes[bone]] = bone;
    for (uint32_t i = 1; i < avatar.m_Count; ++i)
        if (boneOf[i] >= 0)
        {
            humanOf[i] = int32_t(avatarOf.size());
            avatarOf.push_back(int32_t(i));
        }
    const uint32_t count = uint32_t(avatarOf.size());
    Human* human = NewBlobRecord<Human>(allocator);
    Skeleton* skeleton = MakeSkeleton(count, count - 1, allocator);
    SkeletonPose* local = NewSkeletonPose(*skeleton, allocator);
    SkeletonPose* global = NewSkeletonPose(*skeleton, allocator);
    for (uint32_t h = 0; h < count; ++h)
    {
        const int32_t node = avatarOf[h];
        int32_t parent = avatar.m_Node[node].m_ParentId;
        // Climbs past unmapped nodes and ends at node 0 at the latest, since humanOf[0] is set. In
        // the example Hips skips Armature and gets human node 0; node 0 itself keeps -1.
        while (parent > 0 && humanOf[parent] < 0)
            parent = avatar.m_Node[parent].m_ParentId;
        skeleton->m_Node[h].m_ParentId = parent < 0 ? -1 : humanOf[parent];
        skeleton->m_ID[h] = avatar.m_ID[node];
        global->m_X[h] = bind.m_X[node];
        // parent is still an avatar index here, so both transforms come from the avatar's bind
        // pose. Taking one relative to the other folds in any unmapped nodes between them.
        local->m_X[h] = parent < 0 ? bind.m_X[node] : InverseCompose(bind.m_X[parent], bind.m_X[node]);
        if (node > 0)
            human->m_HumanBoneIndex[boneOf[node]] = int32_t(h);
    }
    float mass = 0.0f;
    // Raw masses of 3 and 1, for example, would become 0.75 and 0.25. Unmapped bones get 0, and a
    // sum of 0 gives 0 throughout instead of a division by zero.
    for (int32_t bone = 0; bone < kHumanBoneCount; ++bone)
        mass += human->m_HumanBoneIndex[bone] >= 0 ? RawBoneMass(bone) : 0.0f;
    for (int32_t bone = 0; bone < kHumanBoneCount; ++bone)
        human->m_HumanBoneMass[bone] =
            human->m_HumanBoneIndex[bone] >= 0 && mass > 0.0f ? RawBoneMass(bone) / mass : 0.0f;
    // This needs a pass of its own: BuildAxes looks up a bone's target in m_HumanBoneIndex and the
    // global pose, and a target such as the spine can come after the hips. Node h uses axes h - 1,
    // so node 1 has entry 0.
    for (uint32_t h = 1; h < count; ++h)
    {
        skeleton->m_Node[h].m_AxesId = int32_t(h - 1);
        skeleton->m_AxesArray[h - 1] = BuildAxes(described, *human, *local, *global, boneOf[avatarOf[h]], int32_t(h),
                                                 skeleton->m_Node[h].m_ParentId);
    }
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(local);
    human->m_RootX = ComputeBodyFrame(*human, *global);
    // A body height of 0.95 becomes the scale as it is; a height of zero or below gives 1, so the
    // scale stays positive.
    human->m_Scale = human->m_RootX.t.y > 1e-6f ? human->m_RootX.t.y : 1.0f;
    int32_t* index = NewBlobArray<int32_t>(allocator, count);
    for (uint32_t h = 0; h < count; ++h)
        index[h] = avatarOf[h];
    // Nodes outside the human skeleton keep their -1 here, so an entry must be checked before it
    // is used as an index.
    int32_t* reverse = NewBlobArray<int32_t>(allocator, avatar.m_Count);
    for (uint32_t i = 0; i < avatar.m_Count; ++i)
        reverse[i] = humanOf[i];
    constant.m_HumanSkeletonIndexCount = count;
    constant.m_HumanSkeletonIndexArray.Set(index);
    constant.m_HumanSkeletonReverseIndexCount = avatar.m_Count;
    constant.m_HumanSkeletonReverseIndexArray.Set(reverse);
    return human;
}

vintral::AvatarConstant* BuildConstant(const std::vector<DescribedBone>& bones, const DescribedHuman& human,
                                       int32_t rootMotionBone, vintral::memory::Allocator& allocator)
{
    const uint32_t count = uint32_t(bones.size());
    auto* constant = vintral::NewBlobRecord<vintral::AvatarConstant>(allocator);
    vintral::Skeleton* skeleton = vintral::MakeSkeleton(count, 0, allocator);
    vintral::SkeletonPose* defaultPose = vintral::NewSkeletonPose(*skeleton, allocator);
    vintral::SkeletonPose* bindPose = vintral::NewSkeletonPose(*skeleton, allocator);
    uint32_t* names = vintral::NewBlobArray<uint32_t>(allocator, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        skeleton->m_Node[i].m_ParentId = bones[i].parent;
        skeleton->m_ID[i] = AvatarNameHash(bones[i].path);
        names[i] = skeleton->m_ID[i];
        defaultPose->m_X[i] = bones[i].local;
    }
    // BuildHuman and the root-motion step both read bindPose, so it has to be computed before
    // them.
    vintral::PoseLocalToWorld(*skeleton, *defaultPose, *bindPose);
    // BuildHuman reaches the skeleton and the bind pose through the constant, so they are set
    // before it is called.
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(bindPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_SkeletonNameIDCount = count;
    constant->m_SkeletonNameIDArray.Set(names);
    if (human.present)
        constant->m_Human.Set(BuildHuman(human, *constant, allocator));
    if (rootMotionBone > 0)
    {
        constant->m_RootMotionBoneIndex = rootMotionBone;
        constant->m_RootMotionBoneX = bindPose->m_X[rootMotionBone];
        constant->RebuildRootMotionFromVersion1(allocator);
    }
    return constant;
}

} // namespace

bool ReadDescribedAvatar(const JsonValue& description, Avatar& avatar, std::string& error)
{
    error.clear();
    if (!description.IsObject())
        return Fail(error, "", "expected an object");
    if (!OnlyKeys(description, "", {"bones", "human", "rootMotionBone"}, error))
        return false;
    std::vector<DescribedBone> bones;
    std::map<std::string, int32_t> nodes;
    DescribedHuman human;
    if (!ReadBones(description, bones, nodes, error) || !ReadHuman(description, nodes, human, error))
        return false;
    if (human.present)
    {
        // A temporary used for the check alone. It carries avatar node numbers where human
        // skeleton indices would go, with -1 still marking an unmapped bone.
        vintral::Human mapped;
        for (int32_t bone = 0; bone < vintral::kHumanBoneCount; ++bone)
            mapped.m_HumanBoneIndex[bone] = human.nodes[bone];
        const int32_t missing = vintral::FirstMissingRequiredBone(mapped);
        if (missing >= 0)
            return Fail(error, "human.bones", std::string("lacks \"") + vintral::BoneNameOf(missing) + "\"");
    }
    int32_t rootMotionBone = -1;
    if (description.HasMember("rootMotionBone"))
    {
        std::string path;
        if (!ReadString(description, "rootMotionBone", "", true, path, error))
            return false;
        // Searches all described bones, so the root-motion bone need not be one of the human's.
        const auto node = nodes.find(path);
        if (node == nodes.end() || node->second == 0)
            return Fail(error, "rootMotionBone", "expected the path of a described bone");
        rootMotionBone = node->second;
    }
    uint32_t size = 0;
    // The records are made through the allocator the lambda is handed, down to the human's and the
    // root motion's, so that they land in the one block.
    vintral::AvatarConstant* constant = BuildInOneBlock(
        avatar.GetAvatarAllocator(),
        [&](vintral::memory::Allocator& allocator) { return BuildConstant(bones, human, rootMotionBone, allocator); },
        size);
    vintral::TableOfStrings names;
    for (const DescribedBone& bone : bones)
        names.emplace(AvatarNameHash(bone.path), EngineString(bone.path.c_str()));
    avatar.SetAvatarConstant(constant, size, std::move(names));
    return true;
}

bool BuildDescribedAvatar(const JsonValue& description, std::vector<uint8_t>& bytes, std::string& error)
{
    return BuildDescribedAsset<Avatar>(description, &ReadDescribedAvatar, bytes, error);
}

void RegisterAvatarDescriptions(DataConverterRegistry& registry)
{
    registry.RegisterObjectBuilder("Avatar", "avatar", &BuildDescribedAvatar);
}

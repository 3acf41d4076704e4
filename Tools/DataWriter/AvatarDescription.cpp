#include "Tools/DataWriter/AvatarDescription.h"

#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/DataWriter/AnimationDescriptionValues.h"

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

bool ReadBones(const JsonValue& description, std::vector<DescribedBone>& bones, std::string& error)
{
    const JsonValue* list = nullptr;
    if (!ReadArray(description, "bones", "", true, list, error))
        return false;
    // Node 0 is the animator's own transform.
    bones.push_back(DescribedBone{});
    std::map<std::string, int32_t> nodes{{"", 0}};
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
        if (bone.path.empty() || bone.path.front() == '/' || bone.path.back() == '/')
            return Fail(error, at + ".path", "expected a path of names separated by '/'");
        if (nodes.count(bone.path) != 0)
            return Fail(error, at + ".path", "\"" + bone.path + "\" is described twice");
        const size_t slash = bone.path.rfind('/');
        const std::string parent = slash == std::string::npos ? std::string() : bone.path.substr(0, slash);
        const auto found = nodes.find(parent);
        if (found == nodes.end())
            return Fail(error, at + ".path", "its parent \"" + parent + "\" is not described before it");
        bone.parent = found->second;
        float position[3] = {0, 0, 0}, rotation[4] = {0, 0, 0, 1}, scale[3] = {1, 1, 1};
        if ((entry.HasMember("position") && !ReadNumbers(entry, "position", at, 3, position, error)) ||
            (entry.HasMember("rotation") && !ReadNumbers(entry, "rotation", at, 4, rotation, error)) ||
            (entry.HasMember("scale") && !ReadNumbers(entry, "scale", at, 3, scale, error)))
            return false;
        bone.local.t = vintral::float3(position[0], position[1], position[2]);
        bone.local.q = vintral::float4(rotation[0], rotation[1], rotation[2], rotation[3]);
        bone.local.s = vintral::float3(scale[0], scale[1], scale[2]);
        nodes.emplace(bone.path, int32_t(bones.size()));
        bones.push_back(bone);
    }
    return true;
}

uint32_t Hash(const std::string& text) { return CRC32(text.data(), text.size()); }

vintral::AvatarConstant* BuildConstant(const std::vector<DescribedBone>& bones, vintral::memory::Allocator& allocator)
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
        skeleton->m_ID[i] = Hash(bones[i].path);
        names[i] = skeleton->m_ID[i];
        defaultPose->m_X[i] = bones[i].local;
    }
    vintral::PoseLocalToWorld(*skeleton, *defaultPose, *bindPose);
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(bindPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_SkeletonNameIDCount = count;
    constant->m_SkeletonNameIDArray.Set(names);
    return constant;
}

} // namespace

bool ReadDescribedAvatar(const JsonValue& description, Avatar& avatar, std::string& error)
{
    error.clear();
    if (!description.IsObject())
        return Fail(error, "", "expected an object");
    if (!OnlyKeys(description, "", {"bones"}, error))
        return false;
    std::vector<DescribedBone> bones;
    if (!ReadBones(description, bones, error))
        return false;
    uint32_t size = 0;
    vintral::AvatarConstant* constant = BuildInOneBlock(
        avatar.GetAvatarAllocator(),
        [&](vintral::memory::Allocator& allocator) { return BuildConstant(bones, allocator); }, size);
    vintral::TableOfStrings names;
    for (const DescribedBone& bone : bones)
        names.emplace(Hash(bone.path), EngineString(bone.path.c_str()));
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

/*
 * Adds to a dumped animation object a short JSON block in the form of the writer's descriptions,
 * rebuilt from the raw serialized fields. The entry point at the end picks a builder by class
 * name; the builder reads "fields" and returns false when the data does not fit the described
 * form, in which case the object stays as it was. Ids are turned back into text through a map made
 * from the object's m_TOS table, or, for clip curves, by hashing the curve's own names and
 * comparing. The small lookup helpers give null or an empty array for a missing field, so the
 * builders can chain lookups and decide in one place whether a gap matters. Values are copied with
 * the document's allocator, which leaves the source fields unchanged.
 */
#include "Tools/DataWriter/AnimationAssetDump.h"

#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/DataWriter/AvatarDescription.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using JsonValue = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// Tests for an object first, because FindMember may not be called on another kind of value. The
// pointer leads into value and can go stale once members are added to it.
const JsonValue* Member(const JsonValue& value, const char* name)
{
    if (!value.IsObject())
        return nullptr;
    const auto found = value.FindMember(name);
    return found != value.MemberEnd() ? &found->value : nullptr;
}

// The target of a dumped OffsetPtr ({"data": ...}).
const JsonValue* Target(const JsonValue& value, const char* name)
{
    const JsonValue* pointer = Member(value, name);
    return pointer != nullptr ? Member(*pointer, "data") : nullptr;
}

// Lets a loop or a size check treat a missing or wrongly typed field as an empty array. The
// fallback is static, so the returned reference stays valid after the call.
const JsonValue& ArrayOr(const JsonValue* value)
{
    static const JsonValue kEmpty(rapidjson::kArrayType);
    return value != nullptr && value->IsArray() ? *value : kEmpty;
}

// A deep copy, needed because rapidjson moves a value when it is added to another and would leave
// the source null. Its signature also lets it serve as a converter for AddRenamed.
JsonValue Copy(const JsonValue& value, Allocator& allocator) { return JsonValue(value, allocator); }

// Copies the characters into the allocator, so the string passed in may be a local that ends
// before the document does.
JsonValue Text(const std::string& text, Allocator& allocator) { return JsonValue(text.c_str(), allocator); }

// Must be the same hash as the one behind the ids in the dump, as ClipBlock compares its results
// with the ids in the bindings.
uint32_t Hash(const std::string& text) { return CRC32(text.data(), text.size()); }

// Collects the id to name table. Malformed entries are skipped, and the first name wins when an id
// occurs twice, because emplace does not overwrite. A skipped name shows up later as a failed
// NameOf.
std::map<uint32_t, std::string> Names(const JsonValue& fields)
{
    std::map<uint32_t, std::string> names;
    for (const JsonValue& entry : ArrayOr(Member(fields, "m_TOS")).GetArray())
    {
        const JsonValue* id = Member(entry, "first");
        const JsonValue* name = Member(entry, "second");
        if (id != nullptr && id->IsUint() && name != nullptr && name->IsString())
            names.emplace(id->GetUint(), name->GetString());
    }
    return names;
}

// Accepts null, so the result of Member can be passed straight in. On failure out is left
// untouched, and false covers a missing id, one of the wrong type and one without a name.
bool NameOf(const std::map<uint32_t, std::string>& names, const JsonValue* id, std::string& out)
{
    if (id == nullptr || !id->IsUint())
        return false;
    const auto found = names.find(id->GetUint());
    if (found == names.end())
        return false;
    out = found->second;
    return true;
}

// {"x": .., "y": .., ...} as [x, y, ...], or a number as itself.
JsonValue Components(const JsonValue& value, Allocator& allocator)
{
    if (!value.IsObject())
        return Copy(value, allocator);
    JsonValue out(rapidjson::kArrayType);
    // The order comes from this list and not from the dump. Absent axes are passed over, so a
    // vector gives three numbers and a quaternion four.
    for (const char* axis : {"x", "y", "z", "w"})
        if (const JsonValue* component = Member(value, axis))
            out.PushBack(Copy(*component, allocator), allocator);
    return out;
}

using Renames = std::initializer_list<std::pair<const char*, const char*>>;

// The members of from named first in each pair, added to out under the second name, each as
// convert gives it; absent ones are left out.
void AddRenamed(const JsonValue& from, Renames names, JsonValue (*convert)(const JsonValue&, Allocator&),
                JsonValue& out, Allocator& allocator)
{
    // AddMember appends without looking for an existing key, so the new names must not already be
    // in out, or the key would appear twice.
    for (const auto& [name, to] : names)
        if (const JsonValue* value = Member(from, name))
            out.AddMember(JsonValue(to, allocator), convert(*value, allocator), allocator);
}

// A curve found in the dump with what is needed to match it to a binding. It borrows the JSON
// value, so the fields must stay unchanged while it is in use. The attribute is a small number for
// transform curves and the hash of the attribute's name for float curves.
struct DumpedCurve
{
    const JsonValue* curve;
    const char* property;
    uint32_t attribute;
    bool used = false;
};

// Writes one curve. It dereferences "path", and "attribute" for a float curve, without a test,
// relying on ClipBlock to have refused curves that lack them.
JsonValue ClipCurve(const DumpedCurve& dumped, Allocator& allocator)
{
    JsonValue out(rapidjson::kObjectType);
    out.AddMember("path", Copy(*Member(*dumped.curve, "path"), allocator), allocator);
    out.AddMember("property", JsonValue(dumped.property, allocator), allocator);
    // Position, rotation and scale curves are fully told by their property; a float curve also
    // needs the name of what it drives.
    if (std::strcmp(dumped.property, "float") == 0)
    {
        out.AddMember("attribute", Copy(*Member(*dumped.curve, "attribute"), allocator), allocator);
        const JsonValue* classID = Member(*dumped.curve, "classID");
        // A class id of -1 is left out of the block, just like a missing one.
        if (classID != nullptr && classID->IsInt() && classID->GetInt() != -1)
            out.AddMember("class", JsonValue(classID->GetInt()), allocator);
    }
    JsonValue keys(rapidjson::kArrayType);
    const JsonValue* inner = Member(*dumped.curve, "curve");
    // The keys sit one level down, in the m_Curve array of the inner "curve" object. If either is
    // missing, the curve is still written, with no keys.
    for (const JsonValue& key : ArrayOr(inner != nullptr ? Member(*inner, "m_Curve") : nullptr).GetArray())
    {
        JsonValue written(rapidjson::kObjectType);
        // Components turns vector keys into arrays and passes plain numbers through, so the same
        // call serves all four kinds of curve.
        AddRenamed(key, {{"time", "time"}, {"value", "value"}, {"inSlope", "inTangent"}, {"outSlope", "outTangent"}},
                   &Components, written, allocator);
        keys.PushBack(written, allocator);
    }
    out.AddMember("keys", keys, allocator);
    return out;
}

// Gathers the curves of all four lists, puts them in binding order and writes the block. Each
// check that can fail comes before block is touched.
bool ClipBlock(const JsonValue& fields, JsonValue& block, Allocator& allocator)
{
    std::vector<DumpedCurve> curves;
    // The numbers 1 to 3 are the attributes compared with those of the transform bindings. The 0
    // for float curves is a marker, replaced by the hash of the curve's attribute name when the
    // curve is stored.
    for (const auto& [name, property, attribute] :
         {std::tuple{"m_PositionCurves", "position", 1u}, std::tuple{"m_RotationCurves", "rotation", 2u},
          std::tuple{"m_ScaleCurves", "scale", 3u}, std::tuple{"m_FloatCurves", "float", 0u}})
        for (const JsonValue& curve : ArrayOr(Member(fields, name)).GetArray())
        {
            const JsonValue* path = Member(curve, "path");
            // One curve without a usable path or attribute refuses the whole clip, so a block
            // never silently lacks a curve.
            if (path == nullptr || !path->IsString() ||
                (attribute == 0 && (Member(curve, "attribute") == nullptr || !curve["attribute"].IsString())))
                return false;
            curves.push_back({&curve, property, attribute == 0 ? Hash(curve["attribute"].GetString()) : attribute});
        }
    // With no curves there is nothing to describe, so the clip gets no block.
    if (curves.empty())
        return false;
    // The described order is the order of the bindings the writer made, one per curve.
    JsonValue list(rapidjson::kArrayType);
    const JsonValue* bindings = Member(fields, "m_ClipBindingConstant");
    for (const JsonValue& binding :
         ArrayOr(bindings != nullptr ? Member(*bindings, "genericBindings") : nullptr).GetArray())
    {
        const JsonValue* path = Member(binding, "path");
        const JsonValue* attribute = Member(binding, "attribute");
        if (path == nullptr || !path->IsUint() || attribute == nullptr || !attribute->IsUint())
            continue;
        // Takes the first unused curve that matches both path and attribute, then stops. If the
        // dump lists position before rotation for a bone but the bindings have rotation first,
        // rotation is written first. The used flag lets two bindings with equal ids take two
        // different curves.
        for (DumpedCurve& curve : curves)
            if (!curve.used && curve.attribute == attribute->GetUint() &&
                Hash((*curve.curve)["path"].GetString()) == path->GetUint())
            {
                curve.used = true;
                list.PushBack(ClipCurve(curve, allocator), allocator);
                break;
            }
    }
    // Curves that no binding claimed follow at the end in dump order, so a missing or incomplete
    // binding list changes the order but loses nothing.
    for (DumpedCurve& curve : curves)
        if (!curve.used)
            list.PushBack(ClipCurve(curve, allocator), allocator);

    block.SetObject();
    if (const JsonValue* rate = Member(fields, "m_SampleRate"))
        block.AddMember("sampleRate", Copy(*rate, allocator), allocator);
    const JsonValue* constant = Member(fields, "m_MuscleClip");
    const JsonValue* loop = constant != nullptr ? Member(*constant, "m_LoopTime") : nullptr;
    // Always written, as false when the flag is missing or not a boolean.
    block.AddMember("loop", JsonValue(loop != nullptr && loop->IsBool() && loop->GetBool()), allocator);
    block.AddMember("curves", list, allocator);
    JsonValue events(rapidjson::kArrayType);
    for (const JsonValue& event : ArrayOr(Member(fields, "m_Events")).GetArray())
    {
        JsonValue written(rapidjson::kObjectType);
        // Uses Copy, not Components, so each event value keeps the shape it had in the dump.
        AddRenamed(event,
                   {{"time", "time"},
                    {"functionName", "function"},
                    {"data", "data"},
                    {"floatParameter", "float"},
                    {"intParameter", "int"}},
                   &Copy, written, allocator);
        events.PushBack(written, allocator);
    }
    block.AddMember("events", events, allocator);
    return true;
}

// The human part of an avatar block: each mapped bone's path and the muscle ranges other than
// the writer's default, in degrees.
bool HumanBlock(const JsonValue& human, const JsonValue& skeleton, const std::map<uint32_t, std::string>& names,
                JsonValue& block, Allocator& allocator)
{
    // The ids and nodes are parallel arrays over the skeleton, whereas m_HumanBoneIndex is indexed
    // by human bone and holds node indices.
    const JsonValue& ids = ArrayOr(Member(skeleton, "m_ID"));
    const JsonValue& nodes = ArrayOr(Member(skeleton, "m_Node"));
    const JsonValue& axes = ArrayOr(Member(skeleton, "m_AxesArray"));
    const JsonValue& mapped = ArrayOr(Member(human, "m_HumanBoneIndex"));
    // Equal sizes let the single bounds check against ids in the loop cover nodes as well, and the
    // second test makes every bone number a valid index into mapped.
    if (nodes.Size() != ids.Size() || mapped.Size() != uint32_t(vintral::kHumanBoneCount))
        return false;
    JsonValue bones(rapidjson::kObjectType), muscles(rapidjson::kObjectType);
    for (int32_t bone = 0; bone < vintral::kHumanBoneCount; ++bone)
    {
        const JsonValue& node = mapped[rapidjson::SizeType(bone)];
        // A negative index marks a human bone that this avatar does not map, which is normal and
        // simply leaves it out.
        if (!node.IsInt() || node.GetInt() < 0)
            continue;
        std::string path;
        // An index outside the skeleton, or a node without a name, refuses the block, because a
        // bone can be described only by its path.
        if (node.GetUint() >= ids.Size() || !NameOf(names, &ids[node.GetUint()], path))
            return false;
        bones.AddMember(JsonValue(vintral::BoneNameOf(bone), allocator), Text(path, allocator), allocator);
        const JsonValue* axesId = Member(nodes[node.GetUint()], "m_AxesId");
        // Without usable axes the bone keeps its path entry and just adds no muscle ranges.
        if (axesId == nullptr || !axesId->IsInt() || axesId->GetInt() < 0 || axesId->GetUint() >= axes.Size())
            continue;
        const JsonValue* limit = Member(axes[axesId->GetUint()], "m_Limit");
        const JsonValue* minimum = limit != nullptr ? Member(*limit, "m_Min") : nullptr;
        const JsonValue* maximum = limit != nullptr ? Member(*limit, "m_Max") : nullptr;
        // The null tests are part of the loop condition, so a node without limits runs no
        // iterations.
        for (int32_t axis = 0; axis < 3 && minimum != nullptr && maximum != nullptr; ++axis)
        {
            // Negative when this bone has no muscle on the axis, in which case the limits there
            // are not written.
            const int32_t muscle = vintral::BoneMuscleIndex(bone, axis);
            const char* lane = axis == 0 ? "x" : axis == 1 ? "y" : "z";
            const JsonValue* low = Member(*minimum, lane);
            const JsonValue* high = Member(*maximum, lane);
            if (muscle < 0 || low == nullptr || high == nullptr || !low->IsNumber() || !high->IsNumber())
                continue;
            // The limits are stored in radians and described in degrees: about -1.3963 and 0.1745
            // become -80 and 10.
            const float range[2] = {low->GetFloat() / kRadiansPerDegree, high->GetFloat() / kRadiansPerDegree};
            // A range is dropped only if both ends match the symmetric default, so one changed end
            // is enough to write the pair. The tolerance absorbs the rounding of the conversion to
            // radians and back.
            if (std::fabs(range[0] + kDefaultMuscleDegrees) < 1e-4f &&
                std::fabs(range[1] - kDefaultMuscleDegrees) < 1e-4f)
                continue;
            JsonValue pair(rapidjson::kArrayType);
            pair.PushBack(range[0], allocator).PushBack(range[1], allocator);
            muscles.AddMember(JsonValue(vintral::MuscleNameOf(muscle), allocator), pair, allocator);
        }
    }
    JsonValue out(rapidjson::kObjectType);
    out.AddMember("bones", bones, allocator);
    // Left out when every range is the default, so "muscles" appears only where it says something.
    if (muscles.MemberCount() > 0)
        out.AddMember("muscles", muscles, allocator);
    block.AddMember("human", out, allocator);
    return true;
}

// Rebuilds the bone list from the avatar's skeleton and its default pose, which holds the local
// transforms that a description uses, then adds the root-motion bone and the human part if
// present. On false, block may be partly filled and must be dropped.
bool AvatarBlock(const JsonValue& fields, JsonValue& block, Allocator& allocator)
{
    const std::map<uint32_t, std::string> names = Names(fields);
    const JsonValue* constant = Member(fields, "m_Avatar");
    const JsonValue* skeleton = constant != nullptr ? Target(*constant, "m_AvatarSkeleton") : nullptr;
    const JsonValue* pose = constant != nullptr ? Target(*constant, "m_DefaultPose") : nullptr;
    if (skeleton == nullptr || pose == nullptr)
        return false;
    const JsonValue& ids = ArrayOr(Member(*skeleton, "m_ID"));
    const JsonValue& transforms = ArrayOr(Member(*pose, "m_X"));
    // Node 0 is the animator's transform, path "".
    std::string root;
    // The ids and transforms must pair up one to one, as the loop below indexes both with i. A
    // first node with another path, or without a name, means that the skeleton does not fit the
    // described form.
    if (ids.Empty() || transforms.Size() != ids.Size() || !NameOf(names, &ids[0], root) || !root.empty())
        return false;
    JsonValue bones(rapidjson::kArrayType);
    // Starts at 1, since a description leaves out the animator's own transform. Skeleton order is
    // kept.
    for (rapidjson::SizeType i = 1; i < ids.Size(); ++i)
    {
        std::string path;
        if (!NameOf(names, &ids[i], path))
            return false;
        JsonValue bone(rapidjson::kObjectType);
        bone.AddMember("path", Text(path, allocator), allocator);
        AddRenamed(transforms[i], {{"t", "position"}, {"q", "rotation"}, {"s", "scale"}}, &Components, bone, allocator);
        bones.PushBack(bone, allocator);
    }
    block.SetObject();
    block.AddMember("bones", bones, allocator);
    const JsonValue* rootMotionBone = Member(*constant, "m_RootMotionBoneIndex");
    // Index 0 is the animator's transform and a negative one means no bone, so neither has a path
    // to write.
    if (rootMotionBone != nullptr && rootMotionBone->IsInt() && rootMotionBone->GetInt() > 0)
    {
        std::string path;
        if (uint32_t(rootMotionBone->GetInt()) >= ids.Size() || !NameOf(names, &ids[rootMotionBone->GetUint()], path))
            return false;
        block.AddMember("rootMotionBone", Text(path, allocator), allocator);
    }
    const JsonValue* human = Target(*constant, "m_Human");
    const JsonValue* humanSkeleton = human != nullptr ? Target(*human, "m_Skeleton") : nullptr;
    const JsonValue& humanIds = ArrayOr(humanSkeleton != nullptr ? Member(*humanSkeleton, "m_ID") : nullptr);
    // An avatar without a human skeleton is complete at this point, so this is success and not
    // failure.
    if (humanIds.Empty())
        return true;
    // Passes on a failure in the human part, so such an avatar gets no block at all and not one
    // without its "human" key.
    return HumanBlock(*human, *humanSkeleton, names, block, allocator);
}

// Maps a stored condition mode to its word in a description. Null for other numbers, 5 among them,
// makes Transition refuse the condition.
const char* ModeName(uint32_t mode)
{
    switch (mode)
    {
    case 1: return "if";
    case 2: return "ifNot";
    case 3: return "greater";
    case 4: return "less";
    case 6: return "equals";
    case 7: return "notEqual";
    default: return nullptr;
    }
}

// Writes one transition, naming its target through the layer's list of state names. Layer must
// therefore have collected all the names first, as a transition may lead to a later state.
bool Transition(const JsonValue& transition, const std::vector<std::string>& states,
                const std::map<uint32_t, std::string>& names, JsonValue& out, Allocator& allocator)
{
    const JsonValue* destination = Member(transition, "m_DestinationState");
    // The index has to fall within the layer's own states, because a description names a target by
    // one of them.
    if (destination == nullptr || !destination->IsUint() || destination->GetUint() >= states.size())
        return false;
    out.SetObject();
    out.AddMember("to", Text(states[destination->GetUint()], allocator), allocator);
    JsonValue conditions(rapidjson::kArrayType);
    for (const JsonValue& pointer : ArrayOr(Member(transition, "m_ConditionConstantArray")).GetArray())
    {
        const JsonValue* condition = Member(pointer, "data");
        std::string parameter;
        const JsonValue* mode = condition != nullptr ? Member(*condition, "m_ConditionMode") : nullptr;
        // A condition whose parameter or mode cannot be named fails the transition; leaving it out
        // would make the transition fire more easily than the dumped one.
        if (condition == nullptr || !NameOf(names, Member(*condition, "m_EventID"), parameter) || mode == nullptr ||
            !mode->IsUint() || ModeName(mode->GetUint()) == nullptr)
            return false;
        JsonValue written(rapidjson::kObjectType);
        written.AddMember("parameter", Text(parameter, allocator), allocator);
        written.AddMember("mode", JsonValue(ModeName(mode->GetUint()), allocator), allocator);
        // Written whatever the mode is, so it also appears beside "if" and "ifNot".
        if (const JsonValue* threshold = Member(*condition, "m_EventThreshold"))
            written.AddMember("threshold", Copy(*threshold, allocator), allocator);
        conditions.PushBack(written, allocator);
    }
    out.AddMember("conditions", conditions, allocator);
    const JsonValue* hasExitTime = Member(transition, "m_HasExitTime");
    const JsonValue* exitTime = Member(transition, "m_ExitTime");
    // The stored exit time holds a number even when the flag is off, and a description turns the
    // flag on by having the key. A dump with the flag false and 0.9 must therefore give no
    // "exitTime".
    if (hasExitTime != nullptr && hasExitTime->IsBool() && hasExitTime->GetBool() && exitTime != nullptr)
        out.AddMember("exitTime", Copy(*exitTime, allocator), allocator);
    AddRenamed(transition,
               {{"m_TransitionDuration", "duration"},
                {"m_TransitionOffset", "offset"},
                {"m_HasFixedDuration", "fixedDuration"}},
               &Copy, out, allocator);
    return true;
}

// The clip a state plays: the leaf of its one-node blend tree, -1 for none; false for a tree.
bool StateClip(const JsonValue& state, int64_t& clip)
{
    // The wider signed type holds every 32-bit clip id and still leaves -1 free to mean none.
    clip = -1;
    const JsonValue& trees = ArrayOr(Member(state, "m_BlendTreeConstantArray"));
    if (trees.Empty())
        return true;
    const JsonValue* tree = Member(trees[0], "data");
    const JsonValue& nodes = ArrayOr(tree != nullptr ? Member(*tree, "m_NodeArray") : nullptr);
    // Anything but one tree with one node leaves leaf null, which leads to the false below, since
    // a single clip index cannot express a blend.
    const JsonValue* leaf = trees.Size() == 1 && nodes.Size() == 1 ? Member(nodes[0], "data") : nullptr;
    const JsonValue* id = leaf != nullptr ? Member(*leaf, "m_ClipID") : nullptr;
    if (id == nullptr || !id->IsUint() || id->GetUint() == 0xFFFFFFFFu)
        return false;
    clip = id->GetUint();
    return true;
}

// The entries of m_StateMachineBehaviours the state of that full path id holds in the layer.
JsonValue StateBehaviours(const JsonValue& fields, const JsonValue* fullPathID, uint32_t layer, Allocator& allocator)
{
    JsonValue out(rapidjson::kArrayType);
    const JsonValue* description = Member(fields, "m_StateMachineBehaviourVectorDescription");
    // Having no behaviours is not an error: the caller gets an empty array and leaves the key out.
    if (description == nullptr || fullPathID == nullptr || !fullPathID->IsUint())
        return out;
    const JsonValue& indices = ArrayOr(Member(*description, "m_StateMachineBehaviourIndices"));
    for (const JsonValue& range : ArrayOr(Member(*description, "m_StateMachineBehaviourRanges")).GetArray())
    {
        const JsonValue* key = Member(range, "first");
        const JsonValue* span = Member(range, "second");
        const JsonValue* id = key != nullptr ? Member(*key, "m_StateID") : nullptr;
        const JsonValue* index = key != nullptr ? Member(*key, "m_LayerIndex") : nullptr;
        const JsonValue* start = span != nullptr ? Member(*span, "m_StartIndex") : nullptr;
        const JsonValue* count = span != nullptr ? Member(*span, "m_Count") : nullptr;
        // Both the state id and the layer have to match. A malformed range is passed over like one
        // that belongs to another state.
        if (id == nullptr || !id->IsUint() || id->GetUint() != fullPathID->GetUint() || index == nullptr ||
            !index->IsInt() || index->GetInt() != int32_t(layer) || start == nullptr || !start->IsUint() ||
            count == nullptr || !count->IsUint())
            continue;
        // Comparing i - start with the count avoids the sum start + count, which could wrap. The
        // second test clips the range to the array: start 1 and count 3 over two indices give just
        // entry 1.
        for (uint32_t i = start->GetUint(); i - start->GetUint() < count->GetUint() && i < indices.Size(); ++i)
            out.PushBack(Copy(indices[i], allocator), allocator);
    }
    return out;
}

// Works in two passes: the first checks every state and collects the names, the second writes the
// states, whose transitions need the complete list.
bool Layer(const JsonValue& fields, uint32_t layerIndex, const JsonValue& layer, const JsonValue& machine,
           const std::map<uint32_t, std::string>& names, JsonValue& out, Allocator& allocator)
{
    const JsonValue& states = ArrayOr(Member(machine, "m_StateConstantArray"));
    std::vector<std::string> stateNames;
    std::string layerName;
    for (const JsonValue& pointer : states.GetArray())
    {
        const JsonValue* state = Member(pointer, "data");
        std::string name, path;
        // The full path must end in a dot and the state's name, with something before them. For
        // "Base Layer.Idle" the comparison starts at 15 - 4 - 1 = 10, where ".Idle" begins, and
        // the first 10 characters are the layer's name.
        if (state == nullptr || !NameOf(names, Member(*state, "m_NameID"), name) ||
            !NameOf(names, Member(*state, "m_FullPathID"), path) || path.size() <= name.size() + 1 ||
            path.compare(path.size() - name.size() - 1, std::string::npos, "." + name) != 0)
            return false;
        // The layer's name is the front of its states' full paths.
        const std::string front = path.substr(0, path.size() - name.size() - 1);
        // States of one layer must agree on the name in front, as the block has a single place for
        // it.
        if (!layerName.empty() && front != layerName)
            return false;
        layerName = front;
        stateNames.push_back(name);
    }
    // The layer's name is known just from its states' paths, so a layer without states cannot be
    // described.
    if (stateNames.empty())
        return false;
    out.SetObject();
    out.AddMember("name", Text(layerName, allocator), allocator);
    if (const JsonValue* weight = Member(layer, "m_DefaultWeight"))
        out.AddMember("weight", Copy(*weight, allocator), allocator);
    const JsonValue* defaultState = Member(machine, "m_DefaultState");
    if (defaultState == nullptr || !defaultState->IsUint() || defaultState->GetUint() >= stateNames.size())
        return false;
    out.AddMember("defaultState", Text(stateNames[defaultState->GetUint()], allocator), allocator);
    JsonValue list(rapidjson::kArrayType);
    for (rapidjson::SizeType s = 0; s < states.Size(); ++s)
    {
        // Indexed without a test because the first pass has already refused any state that lacks
        // "data".
        const JsonValue& state = states[s]["data"];
        JsonValue written(rapidjson::kObjectType);
        written.AddMember("name", Text(stateNames[s], allocator), allocator);
        int64_t clip = -1;
        if (!StateClip(state, clip))
            return false;
        // A state without a clip gets no "clip" key, where -1 would not be an index.
        if (clip >= 0)
            written.AddMember("clip", JsonValue(clip), allocator);
        AddRenamed(state, {{"m_Speed", "speed"}, {"m_Loop", "loop"}, {"m_WriteDefaultValues", "writeDefaults"}}, &Copy,
                   written, allocator);
        // An id of 0 stands for no parameter and is passed over. Any other id must have a name, or
        // the controller is refused.
        if (const JsonValue* speedParameter = Member(state, "m_SpeedParamID");
            speedParameter != nullptr && speedParameter->IsUint() && speedParameter->GetUint() != 0)
        {
            std::string name;
            if (!NameOf(names, speedParameter, name))
                return false;
            written.AddMember("speedParameter", Text(name, allocator), allocator);
        }
        JsonValue transitions(rapidjson::kArrayType);
        for (const JsonValue& pointer : ArrayOr(Member(state, "m_TransitionConstantArray")).GetArray())
        {
            const JsonValue* transition = Member(pointer, "data");
            JsonValue entry;
            if (transition == nullptr || !Transition(*transition, stateNames, names, entry, allocator))
                return false;
            transitions.PushBack(entry, allocator);
        }
        written.AddMember("transitions", transitions, allocator);
        // The full path id is used here, not the name id, since behaviour ranges are keyed by full
        // path and layer.
        JsonValue behaviours = StateBehaviours(fields, Member(state, "m_FullPathID"), layerIndex, allocator);
        if (!behaviours.Empty())
            written.AddMember("behaviours", behaviours, allocator);
        list.PushBack(written, allocator);
    }
    out.AddMember("states", list, allocator);
    return true;
}

// Lists the parameters in stored order with their names, types and default values. On false, out
// may hold the parameters written so far.
bool Parameters(const JsonValue& controller, const std::map<uint32_t, std::string>& names, JsonValue& out,
                Allocator& allocator)
{
    const JsonValue* values = Target(controller, "m_Values");
    const JsonValue* defaults = Target(controller, "m_DefaultValues");
    if (values == nullptr || defaults == nullptr)
        return false;
    out.SetArray();
    for (const JsonValue& value : ArrayOr(Member(*values, "m_ValueArray")).GetArray())
    {
        std::string name;
        const JsonValue* type = Member(value, "m_Type");
        const JsonValue* index = Member(value, "m_Index");
        if (!NameOf(names, Member(value, "m_ID"), name) || type == nullptr || !type->IsUint() || index == nullptr ||
            !index->IsUint())
            return false;
        const char* typeName = nullptr;
        const char* array = nullptr;
        // Picks the type's word and the array that holds its default. Triggers are stored among
        // the bools, so type 9 with index 0 reads m_BoolValues[0]. An unlisted type refuses the
        // controller.
        switch (type->GetUint())
        {
        case 1: typeName = "float", array = "m_FloatValues"; break;
        case 3: typeName = "int", array = "m_IntValues"; break;
        case 4: typeName = "bool", array = "m_BoolValues"; break;
        case 9: typeName = "trigger", array = "m_BoolValues"; break;
        default: return false;
        }
        const JsonValue& stored = ArrayOr(Member(*defaults, array));
        // The index counts within the array of the parameter's type, not across all parameters, so
        // it is checked against that array's size.
        if (index->GetUint() >= stored.Size())
            return false;
        JsonValue parameter(rapidjson::kObjectType);
        parameter.AddMember("name", Text(name, allocator), allocator);
        parameter.AddMember("type", JsonValue(typeName, allocator), allocator);
        parameter.AddMember("default", Copy(stored[index->GetUint()], allocator), allocator);
        out.PushBack(parameter, allocator);
    }
    return true;
}

// Builds the parameters and then the layers, and fills block last, so a failure leaves it
// untouched. One name map serves both parts.
bool ControllerBlock(const JsonValue& fields, JsonValue& block, Allocator& allocator)
{
    const std::map<uint32_t, std::string> names = Names(fields);
    const JsonValue* controller = Member(fields, "m_Controller");
    if (controller == nullptr)
        return false;
    JsonValue parameters;
    if (!Parameters(*controller, names, parameters, allocator))
        return false;
    const JsonValue& machines = ArrayOr(Member(*controller, "m_StateMachineArray"));
    JsonValue layers(rapidjson::kArrayType);
    for (const JsonValue& pointer : ArrayOr(Member(*controller, "m_LayerArray")).GetArray())
    {
        const JsonValue* layer = Member(pointer, "data");
        const JsonValue* index = layer != nullptr ? Member(*layer, "m_StateMachineIndex") : nullptr;
        // A layer points to its state machine by index, which need not equal the layer's own
        // position, so the index is checked before it is used.
        if (index == nullptr || !index->IsUint() || index->GetUint() >= machines.Size() ||
            Member(machines[index->GetUint()], "data") == nullptr)
            return false;
        JsonValue written;
        // The number of layers written so far is the index of this one, as any failure returns at
        // once and none is skipped. Behaviour ranges are matched against that index.
        if (!Layer(fields, layers.Size(), *layer, machines[index->GetUint()]["data"], names, written, allocator))
            return false;
        layers.PushBack(written, allocator);
    }
    block.SetObject();
    block.AddMember("parameters", parameters, allocator);
    block.AddMember("layers", layers, allocator);
    return true;
}
} // namespace

// Adds the block to the same object that holds the fields. The builders finish reading before
// AddMember runs, which matters because adding a member may move the object's storage and
// invalidate fields.
void AddReadableAnimationBlock(const char* className, JsonValue& object, Allocator& allocator)
{
    const JsonValue* fields = Member(object, "fields");
    if (fields == nullptr)
        return;
    JsonValue block;
    // The name is compared first, so at most one builder runs and a failed one cannot hand its
    // partial block to another. A failure or another class name leaves the object without an extra
    // member.
    if (std::strcmp(className, "AnimationClip") == 0 && ClipBlock(*fields, block, allocator))
        object.AddMember("clip", block, allocator);
    else if (std::strcmp(className, "Avatar") == 0 && AvatarBlock(*fields, block, allocator))
        object.AddMember("avatar", block, allocator);
    else if (std::strcmp(className, "AnimatorController") == 0 && ControllerBlock(*fields, block, allocator))
        object.AddMember("controller", block, allocator);
}

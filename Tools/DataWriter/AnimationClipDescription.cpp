/*
 * Turns a JSON clip description into a filled AnimationClip and, through the shared asset builder,
 * into stored bytes. ReadDescribedAnimationClip first parses the curves into one list of
 * DescribedCurve values, then derives the authored curves, the bindings and the sampled constant
 * from that list. The list's order ties these together: the components of each curve take
 * consecutive stream indices, and the bindings are appended in the same order. Events are read
 * before the bindings and the constant, so those two are built only after the last check has
 * passed. Curves, events and bindings are appended, so the reader expects a newly made clip.
 */
#include "Tools/DataWriter/AnimationClipDescription.h"

#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimatorTypes.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/GenericCurveNames.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/DataWriter/AnimationDescriptionValues.h"

#include <algorithm>
#include <cstring>

using namespace animation_description;

namespace
{
using JsonValue = rapidjson::Value;

// The transform attribute codes of clip bindings.
constexpr uint32_t kBindPosition = 1;
constexpr uint32_t kBindQuaternionRotation = 2;
constexpr uint32_t kBindScale = 3;
// The type id StoreBindings gives position, rotation and scale curves; a float curve is bound to
// its own class id instead.
constexpr int32_t kTransformTypeID = 4;
constexpr size_t kBlobAlignment = 16;

// One key for curves of 1, 3 or 4 components. Only the first DescribedCurve::width entries of each
// array are read from the JSON, the rest stay zero.
struct HermiteKey
{
    float time;
    float value[4];
    float inTangent[4];
    float outTangent[4];
};

// A checked curve, the common input of StoreAuthoredCurve, BuildConstant and StoreBindings. kind
// and width have no default; ReadCurve sets both from the property before it reads a key.
struct DescribedCurve
{
    std::string path;
    std::string attribute;
    uint32_t kind; // a transform attribute code, or 0 for a float curve
    // -1 means that the description names no class: the authored curve then gets a null type and
    // the binding stores -1.
    int32_t classID = -1;
    // The registered binding kind of a class's own animatable values (27 particle systems).
    int32_t customType = 0;
    // Components per key, and also the number of consecutive streamed curves this curve takes up.
    int width;
    std::vector<HermiteKey> keys;
};

// Parses one entry of "curves" into curve and stops at the first error. The property has to be
// decided before the keys, because it fixes how many numbers each key's value and tangents must
// hold. On success the curve has at least one key and strictly rising times, which BuildConstant
// and AppendSegments rely on.
bool ReadCurve(const JsonValue& entry, const std::string& at, DescribedCurve& curve, std::string& error)
{
    if (!entry.IsObject())
        return Fail(error, at, "expected an object");
    std::string property;
    if (!OnlyKeys(entry, at, {"path", "property", "attribute", "class", "customType", "keys"}, error) ||
        !ReadString(entry, "path", at, true, curve.path, error) ||
        !ReadString(entry, "property", at, true, property, error))
        return false;
    if (property == "position" || property == "scale")
    {
        curve.kind = property == "position" ? kBindPosition : kBindScale;
        curve.width = 3;
    }
    else if (property == "rotation")
    {
        curve.kind = kBindQuaternionRotation;
        curve.width = 4;
    }
    else if (property == "float")
    {
        curve.kind = 0;
        curve.width = 1;
        if (!ReadString(entry, "attribute", at, true, curve.attribute, error))
            return false;
        const auto klass = entry.FindMember("class");
        if (klass != entry.MemberEnd())
        {
            if (!klass->value.IsInt())
                return Fail(error, at + ".class", "expected a persistent type id");
            curve.classID = klass->value.GetInt();
        }
        if (!ReadInt(entry, "customType", at, curve.customType, error))
            return false;
        // The binding stores this as one byte, so a value outside 0 to 255 would be cut off by the
        // cast in StoreBindings.
        if (curve.customType < 0 || curve.customType > 255)
            return Fail(error, at + ".customType", "expected a binding kind from 0 to 255");
    }
    else
        return Fail(error, at + ".property", "expected \"position\", \"rotation\", \"scale\" or \"float\"");
    const auto keys = entry.FindMember("keys");
    if (keys == entry.MemberEnd() || !keys->value.IsArray() || keys->value.Empty())
        return Fail(error, at + ".keys", "expected at least one key");
    for (rapidjson::SizeType k = 0; k < keys->value.Size(); ++k)
    {
        const JsonValue& key = keys->value[k];
        const std::string keyAt = at + ".keys[" + std::to_string(k) + "]";
        HermiteKey read = {};
        if (!key.IsObject())
            return Fail(error, keyAt, "expected an object");
        if (!OnlyKeys(key, keyAt, {"time", "value", "inTangent", "outTangent"}, error) ||
            !ReadNumbers(key, "time", keyAt, 1, &read.time, error) ||
            !ReadNumbers(key, "value", keyAt, curve.width, read.value, error) ||
            !ReadNumbers(key, "inTangent", keyAt, curve.width, read.inTangent, error) ||
            !ReadNumbers(key, "outTangent", keyAt, curve.width, read.outTangent, error))
            return false;
        // Equal times are refused too, because AppendSegments divides by the time between
        // neighbouring keys. The test runs on the floats, so two JSON times that round to the same
        // float also fail.
        if (!curve.keys.empty() && !(read.time > curve.keys.back().time))
            return Fail(error, keyAt + ".time", "expected key times in increasing order");
        curve.keys.push_back(read);
    }
    return true;
}

// Builds a curve value from the raw components in their JSON order. The general template has no
// body, so a new value type needs its own specialization before AssignKeys can use it.
template <typename T> T ComponentsOf(const float* v);
template <> float ComponentsOf<float>(const float* v) { return v[0]; }
template <> Vector3f ComponentsOf<Vector3f>(const float* v) { return Vector3f(v[0], v[1], v[2]); }
template <> Quaternionf ComponentsOf<Quaternionf>(const float* v) { return Quaternionf(v[0], v[1], v[2], v[3]); }

// Converts the keys to the engine's keyframe type and assigns them to the target in one call. The
// reference from emplace_back is used only within its own pass, since the next insertion may move
// the vector's storage.
template <typename T> void AssignKeys(AnimationCurveTpl<T>& target, const DescribedCurve& curve)
{
    std::vector<KeyframeTpl<T>> keys;
    for (const HermiteKey& key : curve.keys)
    {
        KeyframeTpl<T>& out = keys.emplace_back(key.time, ComponentsOf<T>(key.value));
        out.inSlope = ComponentsOf<T>(key.inTangent);
        out.outSlope = ComponentsOf<T>(key.outTangent);
    }
    target.Assign(keys.data(), keys.data() + keys.size());
}

// Appends the curve to the clip's list for its kind, in the editable form with Hermite tangents.
// BuildConstant works from the same DescribedCurve and doesn't read these lists back.
void StoreAuthoredCurve(AnimationClip& clip, const DescribedCurve& curve)
{
    if (curve.kind == kBindQuaternionRotation)
    {
        QuaternionCurve& out = clip.m_RotationCurves.emplace_back();
        out.path = curve.path.c_str();
        AssignKeys(out.curve, curve);
    }
    else if (curve.kind != 0)
    {
        Vector3Curve& out = (curve.kind == kBindPosition ? clip.m_PositionCurves : clip.m_ScaleCurves).emplace_back();
        out.path = curve.path.c_str();
        AssignKeys(out.curve, curve);
    }
    else
    {
        FloatCurve& out = clip.m_FloatCurves.emplace_back();
        out.path = curve.path.c_str();
        out.attribute = curve.attribute.c_str();
        out.classID =
            curve.classID == -1 ? nullptr : RuntimeType::GetDeserializationStubForPersistentTypeID(curve.classID);
        AssignKeys(out.curve, curve);
    }
}

// Hashes the characters without a terminating zero. Paths, float attributes and the generic slot
// lookup all go through this, so the hashes in the bindings and in the slots agree.
uint32_t ClipNameHash(const std::string& text) { return CRC32(text.data(), text.size()); }

// Copies the float's bits unchanged into a word for the stream, so 1.0f becomes 0x3F800000 and not
// the integer 1.
uint32_t Word(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// One component's segment, starting at time; curve is the component's index in the stream.
struct StreamKey
{
    float time;
    uint32_t curve;
    float coefficients[4];
};

// The cubic of each key's segment in d = t - key time: ((c0 d + c1) d + c2) d + c3; the last key
// holds its value.
void AppendSegments(const DescribedCurve& curve, uint32_t firstCurve, std::vector<StreamKey>& out)
{
    for (size_t k = 0; k < curve.keys.size(); ++k)
        for (int c = 0; c < curve.width; ++c)
        {
            const HermiteKey& a = curve.keys[k];
            // Starting with only the constant term set makes the last key, or a single key, hold
            // its value.
            StreamKey key = {a.time, firstCurve + uint32_t(c), {0.0f, 0.0f, 0.0f, a.value[c]}};
            if (k + 1 < curve.keys.size())
            {
                const HermiteKey& b = curve.keys[k + 1];
                const float dt = b.time - a.time;
                const float dv = b.value[c] - a.value[c];
                // Example: from value 0 with out tangent 2 to value 1 with in tangent 1 over dt =
                // 0.5, dv / dt is 2. The coefficients are (2 + 1 - 4) / 0.25 = -4, (6 - 4 - 1) /
                // 0.5 = 2, then 2 and 0. At d = 0.5 this gives -0.5 + 0.5 + 1 = 1, the next key's
                // value.
                key.coefficients[0] = (a.outTangent[c] + b.inTangent[c] - 2.0f * dv / dt) / (dt * dt);
                key.coefficients[1] = (3.0f * dv / dt - 2.0f * a.outTangent[c] - b.inTangent[c]) / dt;
                key.coefficients[2] = a.outTangent[c];
            }
            out.push_back(key);
        }
}

// Rounds up to a multiple of 16: 1 and 16 give 16, 17 gives 32, and 0 stays 0.
size_t Aligned(size_t size) { return (size + kBlobAlignment - 1) / kBlobAlignment * kBlobAlignment; }

// The constant in the clip's blob allocator, reserved as one block of the size it stores.
// The body's height the clip's motion keeps (a humanoid clip without motion curves).
struct DescribedHeight
{
    // These defaults apply when the description leaves the keys out, since ReadHeight writes only
    // what it finds.
    bool bakeIntoPose = false;
    bool keepOriginal = true;
    float offset = 0.0f;
};

// Reads the three optional height keys and stops at the first bad one. "level" needs the HasMember
// test because ReadNumbers treats a missing key as an error, while ReadBool accepts it.
bool ReadHeight(const JsonValue& description, DescribedHeight& height, std::string& error)
{
    return ReadBool(description, "loopBlendPositionY", "", height.bakeIntoPose, error) &&
           ReadBool(description, "keepOriginalPositionY", "", height.keepOriginal, error) &&
           (!description.HasMember("level") || ReadNumbers(description, "level", "", 1, &height.offset, error));
}

// Builds the constant in three steps: cut the curves into segments sorted by time, pack these into
// words, then lay out the records in one reserved block of the clip's allocator. Needs at least
// one curve and at least one key in each, as it reads front() and back() unchecked;
// ReadDescribedAnimationClip and ReadCurve ensure both.
void BuildConstant(AnimationClip& clip, const std::vector<DescribedCurve>& curves, bool loop,
                   const DescribedHeight& height)
{
    std::vector<StreamKey> keys;
    uint32_t curveCount = 0;
    float start = curves[0].keys.front().time, stop = curves[0].keys.back().time;
    for (const DescribedCurve& curve : curves)
    {
        AppendSegments(curve, curveCount, keys);
        // Advances by components, not by curves: a position, a rotation and a float curve start at
        // 0, 3 and 7, for 8 in total.
        curveCount += uint32_t(curve.width);
        start = std::min(start, curve.keys.front().time);
        stop = std::max(stop, curve.keys.back().time);
    }
    // The stream is ordered by time across all curves. Because the sort is stable and segments
    // were appended curve by curve, the indices within one time stay in rising order.
    std::stable_sort(keys.begin(), keys.end(), [](const StreamKey& a, const StreamKey& b) { return a.time < b.time; });
    std::vector<uint32_t> words;
    for (size_t i = 0; i < keys.size();)
    {
        // Keys with exactly the same time form one frame: the time, the key count, then five words
        // per key (curve index and four coefficients). A frame with 7 keys takes 2 + 7 * 5 = 37
        // words.
        size_t end = i;
        while (end < keys.size() && keys[end].time == keys[i].time)
            ++end;
        words.push_back(Word(keys[i].time));
        words.push_back(uint32_t(end - i));
        for (; i < end; ++i)
        {
            words.push_back(keys[i].curve);
            for (float c : keys[i].coefficients)
                words.push_back(Word(c));
        }
    }

    // The sum has to cover the four allocations made below, each rounded up to leave room for
    // alignment between them. A new record or array needs its own term here, or the reserved block
    // is too small for it.
    const size_t size = Aligned(sizeof(vintral::ClipMuscleConstant)) + Aligned(sizeof(vintral::Clip)) +
                        Aligned(words.size() * sizeof(uint32_t)) + Aligned(curveCount * sizeof(vintral::ValueDelta));
    vintral::memory::ChainedAllocator& allocator = clip.GetClipAllocator();
    allocator.Reserve(size);
    auto* constant = vintral::NewBlobRecord<vintral::ClipMuscleConstant>(allocator);
    auto* samples = vintral::NewBlobRecord<vintral::Clip>(allocator);
    uint32_t* data = vintral::NewBlobArray<uint32_t>(allocator, uint32_t(words.size()));
    std::copy(words.begin(), words.end(), data);
    // Counted in 32-bit words, not in bytes.
    samples->m_StreamedClip.m_DataCount = uint32_t(words.size());
    samples->m_StreamedClip.data = data;
    samples->m_StreamedClip.curveCount = curveCount;
    constant->m_Clip = samples;
    constant->m_StartTime = start;
    constant->m_StopTime = stop;
    constant->m_LoopTime = loop;
    constant->m_LoopBlendPositionY = height.bakeIntoPose;
    constant->m_KeepOriginalPositionY = height.keepOriginal;
    constant->m_Level = height.offset;
    constant->m_ValueArrayDeltaCount = curveCount;
    vintral::ValueDelta* deltas = vintral::NewBlobArray<vintral::ValueDelta>(allocator, curveCount);
    constant->m_ValueArrayDelta = deltas;
    uint32_t first = 0;
    for (const DescribedCurve& curve : curves)
    {
        // Keeps each component's first and last key value, at the same index as its streamed
        // curve.
        for (int c = 0; c < curve.width; ++c)
            deltas[first + uint32_t(c)] = vintral::ValueDelta{curve.keys.front().value[c], curve.keys.back().value[c]};
        if (curve.kind == 0 && curve.classID == kAnimatorPersistentTypeID)
        {
            // An animator float curve whose attribute hash belongs to a generic slot records its
            // stream index there. A negative slot means the name is not generic, and the curve is
            // then reachable only through its binding.
            const int32_t slot = vintral::GenericCurveSlotFromHash(ClipNameHash(curve.attribute));
            if (slot >= 0)
                constant->m_IndexArray[slot] = int32_t(first);
        }
        first += uint32_t(curve.width);
    }
    clip.SetMuscleClip(constant, uint32_t(size));
}

// Adds one binding per curve, not per component, in stream order. A reader can find a curve's
// first stream index only by adding up the widths of the bindings before it, so this order must
// match BuildConstant.
void StoreBindings(AnimationClip& clip, const std::vector<DescribedCurve>& curves)
{
    for (const DescribedCurve& curve : curves)
    {
        GenericBinding binding;
        binding.path = ClipNameHash(curve.path);
        // Transform curves store their small code, float curves the hash of the attribute name;
        // typeID tells which of the two applies.
        binding.attribute = curve.kind != 0 ? curve.kind : ClipNameHash(curve.attribute);
        binding.typeID = curve.kind != 0 ? kTransformTypeID : curve.classID;
        binding.customType = static_cast<uint8_t>(curve.customType);
        clip.m_ClipBindingConstant.genericBindings.push_back(binding);
    }
}

// Appends the optional events to the clip and sorts them. An event is added before its fields are
// checked, so a failure leaves a partly filled one behind and the caller must discard the clip.
bool ReadEvents(const JsonValue& description, AnimationClip& clip, std::string& error)
{
    const auto events = description.FindMember("events");
    if (events == description.MemberEnd())
        return true;
    if (!events->value.IsArray())
        return Fail(error, "events", "expected an array of events");
    for (rapidjson::SizeType i = 0; i < events->value.Size(); ++i)
    {
        const JsonValue& entry = events->value[i];
        const std::string at = "events[" + std::to_string(i) + "]";
        if (!entry.IsObject())
            return Fail(error, at, "expected an object");
        AnimationEvent& event = clip.m_Events.emplace_back();
        std::string function, data;
        if (!OnlyKeys(entry, at, {"time", "function", "data", "float", "int"}, error) ||
            !ReadNumbers(entry, "time", at, 1, &event.time, error) ||
            !ReadString(entry, "function", at, true, function, error) ||
            !ReadString(entry, "data", at, false, data, error))
            return false;
        event.functionName = function.c_str();
        event.data = data.c_str();
        // ReadNumbers demands its key, hence the test first. ReadInt below accepts a missing key,
        // so both parameters keep the event's initial value when left out.
        if (entry.HasMember("float") && !ReadNumbers(entry, "float", at, 1, &event.floatParameter, error))
            return false;
        if (!ReadInt(entry, "int", at, event.intParameter, error))
            return false;
    }
    // The window scan of the player reads them in time order.
    std::stable_sort(clip.m_Events.begin(), clip.m_Events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return true;
}

} // namespace

// On failure the clip may already hold a sample rate, curves or events, so it is not fit for use.
// The order of the checks also decides which error is reported when a description has several.
bool ReadDescribedAnimationClip(const JsonValue& description, AnimationClip& clip, std::string& error)
{
    error.clear();
    if (!description.IsObject())
        return Fail(error, "", "expected an object");
    if (!OnlyKeys(description, "",
                  {"sampleRate", "loop", "curves", "events", "loopBlendPositionY", "keepOriginalPositionY", "level"},
                  error))
        return false;
    if (description.HasMember("sampleRate") &&
        !ReadNumbers(description, "sampleRate", "", 1, &clip.m_SampleRate, error))
        return false;
    bool loop = false;
    DescribedHeight height;
    if (!ReadBool(description, "loop", "", loop, error) || !ReadHeight(description, height, error))
        return false;
    const auto list = description.FindMember("curves");
    if (list == description.MemberEnd() || !list->value.IsArray() || list->value.Empty())
        return Fail(error, "curves", "expected at least one curve");
    // Every curve is parsed before the first is stored, so a bad curve leaves the clip's curve
    // lists untouched.
    std::vector<DescribedCurve> curves(list->value.Size());
    for (rapidjson::SizeType i = 0; i < list->value.Size(); ++i)
        if (!ReadCurve(list->value[i], "curves[" + std::to_string(i) + "]", curves[i], error))
            return false;
    for (const DescribedCurve& curve : curves)
        StoreAuthoredCurve(clip, curve);
    if (!ReadEvents(description, clip, error))
        return false;
    StoreBindings(clip, curves);
    BuildConstant(clip, curves, loop, height);
    return true;
}

// Fills a temporary clip and serializes it; bytes is assigned only after the whole description was
// accepted.
bool BuildDescribedAnimationClip(const JsonValue& description, std::vector<uint8_t>& bytes, std::string& error)
{
    return BuildDescribedAsset<AnimationClip>(description, &ReadDescribedAnimationClip, bytes, error);
}

// Ties the "clip" key of "AnimationClip" objects to the builder above.
void RegisterAnimationClipDescriptions(DataConverterRegistry& registry)
{
    registry.RegisterObjectBuilder("AnimationClip", "clip", &BuildDescribedAnimationClip);
}

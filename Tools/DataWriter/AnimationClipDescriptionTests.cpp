/*
 * Checks the clip builder from JSON text to sampled values. Two tests fill a clip, serialize it
 * and read the bytes into a second clip, so their expectations cover what is stored and not just
 * what the reader set in memory. The third feeds faulty descriptions and compares the full error
 * text. The helpers at the top create clips through the object system and parse the JSON for all
 * three.
 */
#include "Tools/DataWriter/AnimationClipDescription.h"

#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimationClipTestSupport.h"
#include "Runtime/Animation/Assets/AnimatorTypes.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

namespace AnimationClipDescriptionTests
{

namespace
{
// Clips come from Object::Produce, so unique_ptr has to release them with DestroySingleObject
// instead of delete.
struct Destroyer
{
    void operator()(AnimationClip* clip) const { DestroySingleObject(clip); }
};
using ClipPtr = std::unique_ptr<AnimationClip, Destroyer>;

// Gives each caller a clip of its own. The reader appends to what the clip holds, so one clip must
// not serve two descriptions.
ClipPtr NewClip()
{
    return ClipPtr(static_cast<AnimationClip*>(Object::Produce(nullptr, AnimationClip::GetClassType(), kInstanceIDNone,
                                                               kMemBaseObject, kCreateObjectDefault)));
}

// Malformed JSON is reported with its text, but the test goes on, as EXPECT does not stop it.
rapidjson::Document Parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// Three bones: the root moves along x, the spine turns, the head's weight curve is an animator
// curve with a generic name.
const char* const kThreeBoneClip = R"({
  "sampleRate": 30, "loop": true,
  "curves": [
    {"path": "Hips", "property": "position", "keys": [
      {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [2, 0, 0]},
      {"time": 0.5, "value": [1, 1, 0], "inTangent": [1, 0, 0], "outTangent": [1, 0, 0]},
      {"time": 1, "value": [1.5, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
    {"path": "Hips/Spine", "property": "rotation", "keys": [
      {"time": 0, "value": [0, 0, 0, 1], "inTangent": [0, 0, 0, 0], "outTangent": [0, 0.5, 0, 0]},
      {"time": 1, "value": [0, 0.3826834, 0, 0.9238795], "inTangent": [0, 0.2, 0, -0.1], "outTangent": [0, 0, 0, 0]}]},
    {"path": "Hips/Spine/Head", "property": "float", "attribute": "RootT.y", "class": 95, "keys": [
      {"time": 0.25, "value": 2, "inTangent": 0, "outTangent": 0}]}
  ],
  "events": [{"time": 0.5, "function": "OnStep", "float": 1.5}, {"time": 0.25, "function": "OnLift", "data": "up", "int": 3}]
})";

// The clip has 3 + 4 + 1 = 8 streamed curves: position at 0 to 2, rotation at 3 to 6 and the float
// curve at 7. The indices expected below follow from this.
TEST(AnimationClipDescription, TheWrittenClipLoadsAndSamplesItsHermiteKeys)
{
    ClipPtr source = NewClip();
    std::string error;
    // The temporary document lives until the call returns, which is long enough because the reader
    // copies strings out of it.
    ASSERT_TRUE(ReadDescribedAnimationClip(Parse(kThreeBoneClip), *source, error)) << error;
    // From here on only the second clip is checked, so a value lost in writing or reading shows up
    // as a failure.
    const InMemoryTransfer::Bytes bytes = SerializedFileWriter::WriteObjectData(*source, 0);
    ClipPtr clip = NewClip();
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{*clip});

    EXPECT_EQ(clip->m_SampleRate, 30.0f);
    ASSERT_EQ(clip->m_PositionCurves.size(), 1u);
    ASSERT_EQ(clip->m_RotationCurves.size(), 1u);
    ASSERT_EQ(clip->m_FloatCurves.size(), 1u);
    EXPECT_EQ(clip->m_FloatCurves[0].classID->persistentTypeID, kAnimatorPersistentTypeID);
    ASSERT_EQ(clip->m_Events.size(), 2u);
    // The description lists "OnStep" at 0.5 before "OnLift" at 0.25, so this order can only come
    // from the sort in ReadEvents.
    EXPECT_EQ(clip->m_Events[0].functionName, "OnLift") << "events are stored in time order";
    EXPECT_EQ(clip->m_Events[0].intParameter, 3);
    EXPECT_EQ(clip->m_Events[1].floatParameter, 1.5f);
    const auto& bindings = clip->m_ClipBindingConstant.genericBindings;
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0].path, CRC32("Hips", 4));
    // Transform bindings carry the codes 1 for position and 2 for rotation, while the float curve
    // carries a hash of its attribute.
    EXPECT_EQ(bindings[0].attribute, 1u);
    EXPECT_EQ(bindings[1].attribute, 2u);
    EXPECT_EQ(bindings[2].attribute, CRC32("RootT.y", 7));
    EXPECT_EQ(bindings[2].typeID, kAnimatorPersistentTypeID);

    const vintral::ClipMuscleConstant* constant = clip->GetRuntimeAsset();
    ASSERT_NE(constant, nullptr);
    EXPECT_TRUE(clip->IsLooping());
    // The keys run from 0 to 1 over all curves, although the float curve has just one key at 0.25.
    EXPECT_EQ(clip->GetDuration(), 1.0f);
    // The slot holds the zero-based stream index, so the eighth curve is stored as 7.
    EXPECT_EQ(constant->m_IndexArray[8], 7) << "RootT.y is the eighth curve";
    EXPECT_EQ(constant->m_ValueArrayDelta[0].m_Stop, 1.5f);
    // Index 4 is the rotation's y component: three position components come first, then x at 3.
    EXPECT_EQ(constant->m_ValueArrayDelta[4].m_Stop, 0.3826834f);

    // 0.25 lies inside the first position segment and exactly on the float curve's only key, so
    // one sample covers both interpolation and a key that has just started.
    const std::vector<float> v = SampleClipValues(*constant, 0.25f);
    ASSERT_EQ(v.size(), 8u);
    // With dt = 0.5 the segment's coefficients are -4, 2, 2 and 0, which gives ((-4 * 0.25 + 2) *
    // 0.25 + 2) * 0.25 = 0.5625.
    EXPECT_NEAR(v[0], HermiteAt(0, 0, 2, 0.5f, 1, 1, 0.25f), 1e-5f);
    EXPECT_NEAR(v[1], 1.0f, 1e-5f);
    EXPECT_NEAR(v[4], HermiteAt(0, 0, 0.5f, 1, 0.3826834f, 0.2f, 0.25f), 1e-5f);
    EXPECT_NEAR(v[6], HermiteAt(0, 1, 0, 1, 0.9238795f, -0.1f, 0.25f), 1e-5f);
    // A single key has no following segment, so its value is held.
    EXPECT_NEAR(v[7], 2.0f, 1e-5f);
    // The second segment starts at 0.5 with value 1, so d is 0.25 and the result is 1.3125. This
    // fails if the sampler or the stream mixes up the frames.
    EXPECT_NEAR(SampleClipValues(*constant, 0.75f)[0], HermiteAt(0.5f, 1, 1, 1, 1.5f, 0, 0.75f), 1e-5f);
}

// A curve of a particle system's own value carries the kind of the particle binding through the
// stored clip.
TEST(AnimationClipDescription, ACurveKeepsItsBindingKind)
{
    // The first curve sets "class" and "customType"; the second omits both, to show that the kind
    // falls back to 0 and does not carry over from the curve before.
    ClipPtr source = NewClip();
    std::string error;
    ASSERT_TRUE(ReadDescribedAnimationClip(Parse(R"({"curves": [
        {"path": "", "property": "float", "attribute": "EmissionModule.rateOverTime.scalar", "class": 198,
         "customType": 27, "keys": [{"time": 0, "value": 10, "inTangent": 0, "outTangent": 0}]},
        {"path": "", "property": "float", "attribute": "w", "keys": [{"time": 0, "value": 0, "inTangent": 0,
         "outTangent": 0}]}]})"),
                                           *source, error))
        << error;
    ClipPtr clip = NewClip();
    InMemoryTransfer::ReadStreamOf(SerializedFileWriter::WriteObjectData(*source, 0), ObjectRoot{*clip});
    const auto& bindings = clip->m_ClipBindingConstant.genericBindings;
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].typeID, 198);
    EXPECT_EQ(bindings[0].customType, 27);
    // 34 is the length of the name without its terminating zero, matching how ClipNameHash hashes
    // it.
    EXPECT_EQ(bindings[0].attribute, CRC32("EmissionModule.rateOverTime.scalar", 34));
    EXPECT_EQ(bindings[1].customType, 0);
}

// Each case must fail with exactly the given text, so rewording a message or reordering the checks
// in the reader means updating this table. Some cases hold more than one error and so fix the
// order: the "size" curve also has no keys, yet its property is reported, and a bad "loop" is
// reported ahead of the empty "curves".
TEST(AnimationClipDescription, BadDescriptionsNameTheirKey)
{
    const struct
    {
        const char* json;
        // The leading dot comes from Fail, which puts it in front of every key.
        const char* error;
    } cases[] = {
        {R"({"curves": []})", ".curves: expected at least one curve"},
        {R"({"curve": []})", ".curve: unknown key"},
        {R"({"curves": [{"path": "A", "property": "size", "keys": []}]})",
         ".curves[0].property: expected \"position\", \"rotation\", \"scale\" or \"float\""},
        {R"({"curves": [{"property": "scale", "keys": []}]})", ".curves[0].path: expected a string"},
        {R"({"curves": [{"path": "A", "property": "scale", "keys": [{"time": 0, "value": [1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}]})",
         ".curves[0].keys[0].value: expected 3 numbers"},
        {R"({"curves": [{"path": "A", "property": "float", "attribute": "w", "keys": [{"time": 1, "value": 0, "inTangent": 0, "outTangent": 0}, {"time": 1, "value": 0, "inTangent": 0, "outTangent": 0}]}]})",
         ".curves[0].keys[1].time: expected key times in increasing order"},
        {R"({"curves": [{"path": "A", "property": "float", "keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}]}]})",
         ".curves[0].attribute: expected a string"},
        {R"({"loop": 1, "curves": []})", ".loop: expected true or false"},
        {R"({"curves": [{"path": "A", "property": "float", "attribute": "w", "customType": 300, "keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}]}]})",
         ".curves[0].customType: expected a binding kind from 0 to 255"},
        {R"({"curves": [{"path": "A", "property": "scale", "key": []}]})", ".curves[0].key: unknown key"},
        {R"({"curves": [{"path": "A", "property": "float", "attribute": "w", "keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0, "weight": 1}]}]})",
         ".curves[0].keys[0].weight: unknown key"},
        {R"({"curves": [{"path": "A", "property": "float", "attribute": "w", "keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}]}], "events": [{"time": 0, "function": "F", "object": 3}]})",
         ".events[0].object: unknown key"},
        {R"({"curves": [{"path": "A", "property": "float", "attribute": "w", "keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}]}], "events": [{"time": 0, "function": "F", "int": 0.5}]})",
         ".events[0].int: expected an integer"},
    };
    for (const auto& c : cases)
    {
        // A new clip per case, because a failed read can leave data behind: in the event cases the
        // curves are already stored when the error is found.
        ClipPtr clip = NewClip();
        std::string error;
        EXPECT_FALSE(ReadDescribedAnimationClip(Parse(c.json), *clip, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}
} // namespace

} // namespace AnimationClipDescriptionTests

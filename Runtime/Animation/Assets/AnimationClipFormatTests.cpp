/*
 * Checks that a clip survives its stored forms: the plain stream, the checked read through a type
 * tree, older layouts and the reference remap. FillClip gives a clip recognisable values and
 * ExpectSameContent looks for those same values after a read, so the two have to change together.
 * The tests of older layouts write a few fields by hand instead and check how they are upgraded.
 * The last test writes seed files and is skipped unless its environment variable is set.
 */
#include "Runtime/Animation/Assets/AnimationAssetsTestFixture.h"
#include "Runtime/Animation/Assets/AnimationClipTestSupport.h"
#include "Runtime/Animation/Assets/AnimatorTypes.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = InMemoryTransfer::Bytes;

class AnimationClipFormatTest : public AnimationAssetsTest
{
  protected:
    // The fixture owns the clip and destroys it after the test. The reference stays good when more
    // clips are made, because the fixture's list holds pointers.
    AnimationClip& MakeClip() { return Make<AnimationClip>(); }
};

template <typename T> KeyframeTpl<T> Key(float time, const T& value, const T& slope)
{
    KeyframeTpl<T> key(time, value);
    // Both sides get the same slope, so a test may check either one.
    key.inSlope = slope;
    key.outSlope = slope;
    return key;
}

// One of every curve kind, two events, two bindings and a constant.
void FillClip(AnimationClip& clip, bool compressed)
{
    // The settings differ from a new clip's defaults, such as a rate of 30 instead of 60 and a
    // wrap mode of 2 instead of 0, so a field that a read misses shows up. Arrays are appended to,
    // so a clip should be filled only once.
    clip.SetName("Wave");
    clip.m_Compressed = compressed;
    clip.m_SampleRate = 30.0f;
    clip.m_WrapMode = 2;
    clip.m_Bounds = AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f));

    QuaternionCurve& rotation = clip.m_RotationCurves.emplace_back();
    rotation.path = "Hips/Spine";
    // The second key is a quarter turn about y, as the sine and cosine of 45 degrees are both
    // 0.7071. Its slope has a negative w, which checks that packed slopes keep their sign.
    const KeyframeTpl<Quaternionf> rotationKeys[] = {
        Key(0.0f, Quaternionf(0, 0, 0, 1), Quaternionf(0.1f, 0, 0, 0)),
        Key(0.5f, Quaternionf(0, 0.70710677f, 0, 0.70710677f), Quaternionf(0, 0.2f, 0, -0.1f))};
    rotation.curve.Assign(rotationKeys, rotationKeys + 2);
    Vector3Curve& position = clip.m_PositionCurves.emplace_back();
    position.path = "Hips";
    const KeyframeTpl<Vector3f> positionKey = Key(0.25f, Vector3f(1, 2, 3), Vector3f(0, 1, 0));
    position.curve.Assign(&positionKey, &positionKey + 1);
    // These two curves have a path but no keys, which covers empty curves in the stream.
    clip.m_EulerCurves.emplace_back().path = "Hips/Spine/Chest";
    clip.m_ScaleCurves.emplace_back().path = "Hips/Spine/Chest/Neck";

    FloatCurve& weight = clip.m_FloatCurves.emplace_back();
    weight.attribute = "RootT.y";
    weight.path = "";
    weight.classID = RuntimeType::GetDeserializationStubForPersistentTypeID(kAnimatorPersistentTypeID);
    // The object ids 5, 7, 8, 9, 10 and 11 are all different, so the remap test can tell from an
    // id which field it came from.
    weight.script = 5;
    const Keyframe floatKey = Key(0.75f, 0.5f, 2.0f);
    weight.curve.Assign(&floatKey, &floatKey + 1);

    PPtrCurve& sprite = clip.m_PPtrCurves.emplace_back();
    sprite.attribute = "m_Sprite";
    sprite.path = "Body";
    // Covers a curve without a class, which must come back as null.
    sprite.classID = nullptr;
    sprite.curve.push_back(PPtrKeyframe{0.5f, 7});
    sprite.script = 8;

    GenericBinding binding;
    binding.path = 0x12345678u;
    binding.attribute = 3;
    binding.script = 9;
    binding.typeID = 4;
    binding.customType = 6;
    binding.isPPtrCurve = 1;
    clip.m_ClipBindingConstant.genericBindings.push_back(binding);
    // A default binding covers the type id -1 and an empty script reference.
    clip.m_ClipBindingConstant.genericBindings.push_back(GenericBinding());
    clip.m_ClipBindingConstant.pptrCurveMapping.push_back(10);

    // Only the second event gets parameters below; the first keeps its empty object reference,
    // which the remap test also expects to see.
    GiveClipEvents(clip, {0.25f, 0.75f});
    clip.m_Events[1].data = "step";
    clip.m_Events[1].intParameter = -3;
    clip.m_Events[1].messageOptions = 1;
    clip.m_Events[1].objectReferenceParameter = 11;
    GiveClipConstant(clip, 0.0f, 1.5f, true, 96);
}

// Pass false for rotationsKept when the rotation curves were left out of the stream; the array
// must then be empty. A failed ASSERT leaves only this function, and the calling test carries on.
void ExpectSameContent(AnimationClip& read, AnimationClip& source, bool rotationsKept)
{
    EXPECT_STREQ(read.GetName(), "Wave");
    EXPECT_EQ(read.m_Compressed, source.m_Compressed);
    EXPECT_EQ(read.m_SampleRate, 30.0f);
    EXPECT_EQ(read.m_WrapMode, 2);
    EXPECT_EQ(read.m_Bounds.m_Center.y, 2.0f);
    EXPECT_EQ(read.m_Bounds.m_Extent.z, 0.5f);
    ASSERT_EQ(read.m_RotationCurves.size(), rotationsKept ? 1u : 0u);
    if (rotationsKept)
    {
        const QuaternionCurve& curve = read.m_RotationCurves[0];
        EXPECT_EQ(curve.path, "Hips/Spine");
        ASSERT_EQ(curve.curve.GetKeyCount(), 2);
        EXPECT_NEAR(curve.curve.GetKey(1).time, 0.5f, 1e-6f);
        // A tolerance of 0 demands the exact value for a plain clip. Packed rotations are
        // quantised, so values may be off by 0.005 and slopes by 0.01.
        EXPECT_NEAR(curve.curve.GetKey(1).value.y, 0.70710677f, source.m_Compressed ? 0.005f : 0.0f);
        EXPECT_NEAR(curve.curve.GetKey(1).inSlope.w, -0.1f, source.m_Compressed ? 0.01f : 0.0f);
    }
    ASSERT_EQ(read.m_PositionCurves.size(), 1u);
    EXPECT_EQ(read.m_PositionCurves[0].curve.GetKey(0).value.z, 3.0f);
    EXPECT_EQ(read.m_EulerCurves[0].path, "Hips/Spine/Chest");
    // A curve without keys still carries its infinity mode, here the default that FillClip left
    // alone.
    EXPECT_EQ(read.m_ScaleCurves[0].curve.GetPreInfinityCode(), kCurveInfinityClamp);
    ASSERT_EQ(read.m_FloatCurves.size(), 1u);
    EXPECT_EQ(read.m_FloatCurves[0].attribute, "RootT.y");
    // Stops here on null, since the next line reads through the pointer.
    ASSERT_NE(read.m_FloatCurves[0].classID, nullptr);
    EXPECT_EQ(read.m_FloatCurves[0].classID->persistentTypeID, kAnimatorPersistentTypeID);
    EXPECT_EQ(read.m_FloatCurves[0].script, 5);
    EXPECT_EQ(read.m_FloatCurves[0].curve.GetKey(0).outSlope, 2.0f);
    ASSERT_EQ(read.m_PPtrCurves.size(), 1u);
    EXPECT_EQ(read.m_PPtrCurves[0].classID, nullptr);
    ASSERT_EQ(read.m_PPtrCurves[0].curve.size(), 1u);
    EXPECT_EQ(read.m_PPtrCurves[0].curve[0].value, 7);
    ASSERT_EQ(read.m_ClipBindingConstant.genericBindings.size(), 2u);
    const GenericBinding& binding = read.m_ClipBindingConstant.genericBindings[0];
    EXPECT_EQ(binding.path, 0x12345678u);
    EXPECT_EQ(binding.script, 9);
    EXPECT_EQ(binding.typeID, 4);
    EXPECT_EQ(binding.customType, 6);
    EXPECT_EQ(binding.isPPtrCurve, 1);
    // The -1 of the default binding must not come back as 0 or as a large positive number.
    EXPECT_EQ(read.m_ClipBindingConstant.genericBindings[1].typeID, -1);
    EXPECT_EQ(read.m_ClipBindingConstant.pptrCurveMapping[0], 10);
    ASSERT_EQ(read.m_Events.size(), 2u);
    EXPECT_EQ(read.m_Events[1].time, 0.75f);
    EXPECT_EQ(read.m_Events[1].functionName, "OnStep");
    EXPECT_EQ(read.m_Events[1].data, "step");
    EXPECT_EQ(read.m_Events[1].intParameter, -3);
    EXPECT_EQ(read.m_Events[1].messageOptions, 1);
    EXPECT_EQ(read.m_Events[1].objectReferenceParameter, 11);
    // Asks for the constant as a player would, so a lost size or a constant dropped by the checks
    // after the read also fails here.
    const vintral::ClipMuscleConstant* constant = read.GetRuntimeAsset();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_StopTime, 1.5f);
    EXPECT_TRUE(constant->m_LoopTime);
    // Reads through the constant's inner pointer, so the nested clip data must have been restored
    // and not just the outer fields.
    EXPECT_EQ(constant->m_Clip->m_ConstantClip.data[1], 0.75f);
    EXPECT_EQ(constant->m_IndexArray[8], 1);
}

TEST_F(AnimationClipFormatTest, EveryKindCarriesTheClipAndCompressedRotationsComeBackQuantised)
{
    struct Case
    {
        const char* name;
        bool compressed;
        uint32_t options;
        bool rotationsKept;
    };
    // The option matters only together with compression, so the third case is the one that loses
    // its rotations.
    const Case cases[] = {
        {"plain", false, 0, true},
        {"compressed", true, 0, true},
        {"compressed without rotations", true, kTransferOptionOmitCompressedRotations, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& source = MakeClip();
        FillClip(source, c.compressed);
        // The options decide which fields the stream holds, so the write, both reads and the type
        // tree must be given the same ones.
        const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{source}, c.options);

        AnimationClip& binary = MakeClip();
        // The read returns the bytes it used; the whole stream must be consumed, with nothing left
        // over.
        EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{binary}, c.options), bytes.size());
        ExpectSameContent(binary, source, c.rotationsKept);

        TypeTree tree;
        // The tree is built from the filled clip because m_Compressed affects the layout. A new
        // clip has it false and would list the packed rotations that the third case leaves out.
        BuildTypeTreeForObject(source, tree, c.options);
        AnimationClip& checked = MakeClip();
        // Starts as true, so the check below also fails if the read does not set it.
        bool failed = true;
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{checked}, c.options, &failed);
        EXPECT_FALSE(failed);
        ExpectSameContent(checked, source, c.rotationsKept);

        // A second write of what was read is the same stream (quantised values quantise alike).
        EXPECT_EQ(InMemoryTransfer::WriteStreamOf(ObjectRoot{binary}, c.options), bytes);
        EXPECT_EQ(InMemoryTransfer::WriteStreamOf(ObjectRoot{checked}, c.options), bytes);
    }
}

// The stored blob size is only a hint: a damaged size reserves no more than the bytes that
// remain of the object, and the constant still reads.
TEST_F(AnimationClipFormatTest, AStoredConstantSizeReservesNoMoreThanTheBytesLeft)
{
    AnimationClip& source = MakeClip();
    FillClip(source, false);
    // Keeps the same constant and claims 60 * 1048576 = 62914560 bytes for it, far more than the
    // stream holds.
    source.SetMuscleClip(source.GetMuscleClip(), 60u << 20);
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{source});
    // The allocator's default block may be larger than this short stream, so the bound is the
    // larger of the two.
    const size_t largestBlock = std::max<size_t>(bytes.size(), vintral::memory::ChainedAllocator::kDefaultBlockSize);

    AnimationClip& binary = MakeClip();
    EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{binary}), bytes.size());
    // The capacity shows what was reserved. Without this check a read that took the claimed size
    // at its word would still pass the content check.
    EXPECT_LE(binary.GetClipAllocator().GetCurrentBlockCapacity(), largestBlock);
    ExpectSameContent(binary, source, true);

    // The checked read has to respect the same bound, so it is tested apart from the plain one.
    TypeTree tree;
    BuildTypeTreeForObject(source, tree, 0);
    AnimationClip& checked = MakeClip();
    bool failed = true;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{checked}, 0, &failed);
    EXPECT_FALSE(failed);
    EXPECT_LE(checked.GetClipAllocator().GetCurrentBlockCapacity(), largestBlock);
    ExpectSameContent(checked, source, true);
}

TEST_F(AnimationClipFormatTest, TheTypeTreeListsTheFieldsInStreamOrder)
{
    AnimationClip& clip = MakeClip();
    struct Case
    {
        uint32_t options;
        bool compressed;
        std::vector<std::string> fields;
    };
    // The order is that of the stream, so moving a field in the clip's transfer breaks this list.
    const std::vector<std::string> all = {"m_Name",
                                          "m_Legacy",
                                          "m_Compressed",
                                          "m_UseHighQualityCurve",
                                          "m_RotationCurves",
                                          "m_CompressedRotationCurves",
                                          "m_EulerCurves",
                                          "m_PositionCurves",
                                          "m_ScaleCurves",
                                          "m_FloatCurves",
                                          "m_PPtrCurves",
                                          "m_SampleRate",
                                          "m_WrapMode",
                                          "m_Bounds",
                                          "m_MuscleClipSize",
                                          "m_MuscleClip",
                                          "m_ClipBindingConstant",
                                          "m_Events"};
    std::vector<std::string> withoutCompressed = all;
    // Index 5 is m_CompressedRotationCurves. m_RotationCurves stays listed in each case, even when
    // the packed curves are omitted.
    withoutCompressed.erase(withoutCompressed.begin() + 5);
    // All four combinations of option and compression are covered; the field disappears only when
    // both are set.
    const Case cases[] = {
        {0, false, all},
        {kTransferOptionOmitCompressedRotations, false, all},
        {0, true, all},
        {kTransferOptionOmitCompressedRotations, true, withoutCompressed},
    };
    for (const Case& c : cases)
    {
        // The trace prints 18 for the full list and 17 for the shorter one, so the first three
        // cases look alike in a failure message.
        SCOPED_TRACE(c.fields.size());
        clip.m_Compressed = c.compressed;
        TypeTree tree;
        BuildTypeTreeForObject(clip, tree, c.options);
        EXPECT_STREQ(tree.Root().GetType(), "AnimationClip");
        EXPECT_EQ(tree.Root().GetNode().m_Version, 6);
        std::vector<std::string> fields;
        // Walks the direct children of the root only; fields nested in curves or bindings are not
        // collected.
        for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        {
            fields.push_back(it.GetName());
            if (fields.back() == "m_MuscleClipSize")
            {
                EXPECT_EQ(it.GetNode().m_ByteSize, 4);
            }
            if (fields.back() == "m_Compressed")
            {
                EXPECT_EQ(it.GetNode().m_MetaFlag & 0x10u, 0x10u);
            }
            if (fields.back() == "m_MuscleClip")
            {
                // This clip was not filled and has no constant, yet the field is still listed with
                // its type, so the layout does not depend on the data.
                EXPECT_STREQ(it.GetType(), "ClipMuscleConstant");
            }
        }
        EXPECT_EQ(fields, c.fields);
    }
}

TEST_F(AnimationClipFormatTest, OlderStoredVersionsAreUpgraded)
{
    const RuntimeType* animator = RuntimeType::GetDeserializationStubForPersistentTypeID(kAnimatorPersistentTypeID);
    struct Case
    {
        const char* name;
        int32_t version;
        int32_t animationType; // 0: not stored
        const char* attribute;
        bool legacy;
        const char* attributeRead;
        // A second animator curve, stored after the first.
        const char* humanAttribute = nullptr;
    };
    // Versions before 6 get the legacy flag from the animation type: 2 clears it, 1 sets it, and a
    // missing type counts as legacy. Version 4 also turns motion curves into root curves, so
    // MotionQ.w becomes RootQ.w, unless the clip is humanoid. Version 6 is left as stored.
    const Case cases[] = {
        {"version 5 without an animation type", 5, 0, "MotionQ.w", true, "MotionQ.w"},
        {"version 5 generic", 5, 2, "MotionQ.w", false, "MotionQ.w"},
        {"version 5 legacy", 5, 1, "MotionT.x", true, "MotionT.x"},
        {"version 4 generic renames motion to root", 4, 2, "MotionQ.w", false, "RootQ.w"},
        {"version 4 keeps other names", 4, 2, "Weight", false, "Weight"},
        {"version 6 keeps motion curves", 6, 0, "MotionT.z", false, "MotionT.z"},
        {"version 4 human keeps motion curves", 4, 2, "MotionQ.w", false, "MotionQ.w", "LeftFootT.x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only the fields transferred in this function exist in the stored data, as if the rest
        // had been unknown to that version. The clip version is given here and selects the
        // upgrades.
        const StoredLayout stored = MakeStoredLayout("AnimationClip", c.version,
                                                     [&](auto& transfer)
                                                     {
                                                         EngineString name("Old");
                                                         transfer.Transfer("m_Name", name);
                                                         dynamic_array<FloatCurve> curves(kMemTempAlloc);
                                                         FloatCurve& curve = curves.emplace_back();
                                                         curve.attribute = c.attribute;
                                                         // The class has to be the Animator, because the
                                                         // humanoid test skips curves of other classes.
                                                         curve.classID = animator;
                                                         // The first curve is finished by now. Adding an
                                                         // element may move the array, after which the
                                                         // reference to the first one must not be used.
                                                         if (c.humanAttribute != nullptr)
                                                         {
                                                             FloatCurve& human = curves.emplace_back();
                                                             human.attribute = c.humanAttribute;
                                                             human.classID = animator;
                                                         }
                                                         transfer.Transfer("m_FloatCurves", curves);
                                                         // For 0 the field is left out altogether, which is
                                                         // not the same as storing a 0.
                                                         if (c.animationType != 0)
                                                         {
                                                             int32_t type = c.animationType;
                                                             transfer.Transfer("m_AnimationType", type);
                                                         }
                                                     });
        AnimationClip& clip = MakeClip();
        ReadStoredLayout(stored, clip);
        EXPECT_STREQ(clip.GetName(), "Old");
        EXPECT_EQ(clip.m_Legacy, c.legacy);
        ASSERT_EQ(clip.m_FloatCurves.size(), c.humanAttribute != nullptr ? 2u : 1u);
        EXPECT_EQ(clip.m_FloatCurves[0].attribute, c.attributeRead);
        // Without a constant the humanoid test has only the float curves to go by, which is why
        // one extra curve changes the outcome in the last case.
        EXPECT_EQ(clip.GetMuscleClip(), nullptr) << "no constant was stored";
        EXPECT_EQ(clip.GetDuration(), 0.0f);
    }
}

TEST_F(AnimationClipFormatTest, FormerFieldAndBindingLayoutsAreRead)
{
    // "m_UseCompression" is read as m_Compressed; a version-1 binding names its class.
    const StoredLayout stored = MakeStoredLayout(
        "AnimationClip", 6,
        [](auto& transfer)
        {
            bool compression = true;
            // True differs from the default of m_Compressed, so the check at the end proves that
            // the former name was matched.
            transfer.Transfer("m_UseCompression", compression);
            int32_t anchor = 0;
            if (!transfer.BeginField("m_ClipBindingConstant", "AnimationClipBindingConstant", 0, &anchor))
                return;
            int32_t count = 2;
            transfer.BeginArray("genericBindings", "vector", count, 0, 1);
            // One binding without a class and one bound to the clip's own class id cover both
            // branches of the conversion to a type id.
            for (const int32_t classID : {-1, 74})
            {
                transfer.BeginField("data", "GenericBinding", 0, &anchor);
                // Set inside the binding's field, so it marks the binding as version 1 while the
                // clip around it stays at version 6. Fields that are not written here keep their
                // defaults.
                transfer.SetVersion(1);
                uint32_t path = 42;
                transfer.Transfer("path", path);
                const RuntimeType* type = TypeForStoredID(classID);
                TransferPersistentType(transfer, "classID", type);
                transfer.EndField();
            }
            // The array and the fields are closed in the reverse order of their opening.
            transfer.EndArray();
            transfer.EndField();
        });
    AnimationClip& clip = MakeClip();
    ReadStoredLayout(stored, clip);
    EXPECT_TRUE(clip.m_Compressed);
    ASSERT_EQ(clip.m_ClipBindingConstant.genericBindings.size(), 2u);
    EXPECT_EQ(clip.m_ClipBindingConstant.genericBindings[0].path, 42u);
    EXPECT_EQ(clip.m_ClipBindingConstant.genericBindings[0].typeID, -1);
    EXPECT_EQ(clip.m_ClipBindingConstant.genericBindings[1].typeID, 74);
}

// Notes each id in the order of the visits and answers with the id plus 100. The new ids lie
// outside the range of the old ones, so a field that was remapped twice would show, for example
// 207 instead of 107.
class RecordingFunctor : public GenerateIDFunctor
{
  public:
    InstanceID MapInstanceID(InstanceID id, uint32_t metaFlags) override
    {
        visited.push_back(id);
        return id + 100;
    }
    std::vector<InstanceID> visited;
};

TEST_F(AnimationClipFormatTest, TheReferenceRemapVisitsCurvesBindingsMappingAndEvents)
{
    AnimationClip& clip = MakeClip();
    FillClip(clip, false);
    RecordingFunctor functor;
    ReferenceRemapTransfer remap(0, true, &functor);
    // The two zeros expected below come from the default binding's script and the first event's
    // object, so empty references are visited as well.
    TransferObjectRoot(clip, remap);
    // Float curve script, object curve key and script, binding scripts, mapping, event objects.
    EXPECT_EQ(functor.visited, (std::vector<InstanceID>{5, 7, 8, 9, 0, 10, 0, 11}));
    // The list of visits shows only that the functor was called; these checks show that its
    // answers were written back into the clip.
    EXPECT_EQ(clip.m_PPtrCurves[0].curve[0].value, 107);
    EXPECT_EQ(clip.m_Events[1].objectReferenceParameter, 111);
}

// The seed corpus of the clip fuzz target: when VORUN_FUZZ_SEED_DIRECTORY names a folder, filled
// clips are written there after the selector byte and an event window from 0.1 to 2.6.
TEST_F(AnimationClipFormatTest, FuzzSeeds)
{
    const char* directory = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    if (directory == nullptr)
        GTEST_SKIP() << "no seed directory";
    // Two clips with four selector bytes each give eight files.
    for (const bool compressed : {false, true})
    {
        // A new clip for each setting, because filling the same one again would append a second
        // set of curves and events.
        AnimationClip& clip = MakeClip();
        FillClip(clip, compressed);
        const Bytes stream = InMemoryTransfer::WriteStreamOf(ObjectRoot{clip});
        // The selectors are 0, 1, 17 and 33, and the number ends the file name, as in plain-17.
        // The stream after it is the same for all four.
        for (const uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(1 | 0x10), uint8_t(1 | 0x20)})
        {
            const std::string name =
                std::string(directory) + "/" + (compressed ? "compressed-" : "plain-") + std::to_string(mode);
            std::FILE* file = std::fopen(name.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            // The clip lasts 1.5 seconds and loops, so a window up to 2.6 reaches into a second
            // repetition: floor(2.6 / 1.5) + 1 = 2.
            const float window[2] = {0.1f, 2.6f};
            // One byte and two 4-byte floats in the machine's byte order come first, so the stream
            // starts at offset 9. Whatever reads the seeds must split them the same way.
            std::fwrite(&mode, 1, 1, file);
            std::fwrite(window, sizeof(float), 2, file);
            std::fwrite(stream.data(), 1, stream.size(), file);
            std::fclose(file);
        }
    }
}
} // namespace

// The managed computations of VorunEngine.Transform over recording internal calls: which native
// reads and writes they make, in which order, and with which values.
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CoreModuleTransformTests
{
using namespace Managed::VorunEngine;
using namespace CoreModuleValueTests;

struct NativeState
{
    std::vector<std::string> calls;
    std::vector<Quaternion> rotations; // answered in turn by the world-rotation reads
    // Counts the world-rotation reads and wraps round the list: with three entries the fourth read
    // gets the first again. Resetting the whole state also restarts the sequence.
    size_t nextRotation = 0;
    // The last rotation written by either setter; only the log tells whether it was the world or
    // the local one.
    Quaternion written{};
    // Serves both as the answer to position reads and as the target of position writes, so a test
    // sees the result of a move here.
    Vector3 position{};
    int32_t childCount = 0;
    Transform* parent = nullptr;
};
NativeState g_Native;

// Needs at least one entry in rotations, since the index is taken modulo the list's size. Giving
// different answers in turn makes it visible which read went into which factor.
void GetRotation(Transform*, Quaternion* value)
{
    g_Native.calls.push_back("get rotation");
    *value = g_Native.rotations[g_Native.nextRotation++ % g_Native.rotations.size()];
}
void SetRotation(Transform*, Quaternion* value)
{
    g_Native.calls.push_back("set rotation");
    g_Native.written = *value;
}
// Answers with the first entry and leaves nextRotation alone, so local reads do not disturb the
// sequence of world reads.
void GetLocalRotation(Transform*, Quaternion* value)
{
    g_Native.calls.push_back("get local rotation");
    *value = g_Native.rotations[0];
}
void SetLocalRotation(Transform*, Quaternion* value)
{
    g_Native.calls.push_back("set local rotation");
    g_Native.written = *value;
}
void GetPosition(Transform*, Vector3* value)
{
    g_Native.calls.push_back("get position");
    *value = g_Native.position;
}
void SetPosition(Transform*, Vector3* value)
{
    g_Native.calls.push_back("set position");
    g_Native.position = *value;
}
// A quarter turn about y: (x, y, z) to (z, y, -x).
void TransformDirection(Transform*, Vector3* direction, Vector3* result)
{
    // The turn makes a rotated step differ from an unrotated one in both x and z, so skipping the
    // call cannot pass unnoticed.
    g_Native.calls.push_back("transform direction");
    *result = {direction->z, direction->y, -direction->x};
}
// Records only that the call was made; the target position and the up vector are not kept.
void LookAt(Transform*, Vector3*, Vector3*) { g_Native.calls.push_back("look at"); }
int32_t GetChildCount(Transform*)
{
    g_Native.calls.push_back("child count");
    return g_Native.childCount;
}
void SetParentInternal(Transform*, Transform* parent)
{
    g_Native.calls.push_back("set parent");
    g_Native.parent = parent;
}
// The engine's Euler conversion is not under test: angles (radians) come back as (x, y, z, 1).
void FromEulerRad(Vector3* euler, Quaternion* out) { *out = {euler->x, euler->y, euler->z, 1.0f}; }

class CoreModuleTransformTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        const struct
        {
            const char* name;
            const void* function;
        } calls[] = {
            {"VorunEngine.Transform::INTERNAL_get_rotation", reinterpret_cast<const void*>(&GetRotation)},
            {"VorunEngine.Transform::INTERNAL_set_rotation", reinterpret_cast<const void*>(&SetRotation)},
            {"VorunEngine.Transform::INTERNAL_get_localRotation", reinterpret_cast<const void*>(&GetLocalRotation)},
            {"VorunEngine.Transform::INTERNAL_set_localRotation", reinterpret_cast<const void*>(&SetLocalRotation)},
            {"VorunEngine.Transform::INTERNAL_get_position", reinterpret_cast<const void*>(&GetPosition)},
            {"VorunEngine.Transform::INTERNAL_set_position", reinterpret_cast<const void*>(&SetPosition)},
            {"VorunEngine.Transform::INTERNAL_CALL_TransformDirection",
             reinterpret_cast<const void*>(&TransformDirection)},
            {"VorunEngine.Transform::INTERNAL_CALL_LookAt", reinterpret_cast<const void*>(&LookAt)},
            {"VorunEngine.Transform::get_childCount", reinterpret_cast<const void*>(&GetChildCount)},
            {"VorunEngine.Transform::set_parentInternal", reinterpret_cast<const void*>(&SetParentInternal)},
            {"VorunEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&RecordLogEntry)},
            {"VorunEngine.Quaternion::Internal_FromEulerRad_Injected", reinterpret_cast<const void*>(&FromEulerRad)},
            {"VorunEngine.Quaternion::Inverse_Injected", reinterpret_cast<const void*>(&InverseNative)},
        };
        for (const auto& call : calls)
            torvic_add_internal_call(call.name, call.function);
        // The state and the log are globals that outlive the fixture object, so what an earlier
        // test left is dropped here.
        g_Native = NativeState{};
        g_LoggedEntries.clear();
    }

    // Allocates a managed object of the given class without running any Construct. The cast is
    // unchecked, so klass has to describe T or a class below it.
    template <class T = Transform> T* Handle(TorvicClass* klass = TorvicClassOf<Transform>())
    {
        auto* handle = reinterpret_cast<T*>(torvic_object_new(klass));
        handle->m_CachedPtr = &m_Native;
        return handle;
    }

    // Only its address is used, as the native side of the handles.
    int m_Native = 0;
};

// Compares component by component through SameBits, without a tolerance, so the expected value has
// to be built with the same operations in the same order as the code under test.
void ExpectQuaternion(Quaternion actual, Quaternion expected, const char* what)
{
    EXPECT_TRUE(SameBits(actual.x, expected.x) && SameBits(actual.y, expected.y) && SameBits(actual.z, expected.z) &&
                SameBits(actual.w, expected.w))
        << what << ": " << actual.x << " " << actual.y << " " << actual.z << " " << actual.w;
}

// Self space gives local * q. World space gives r0 * ((inverse(r1) * q) * r2), where r0, r1 and r2
// are the results of three separate reads.
TEST_F(CoreModuleTransformTest, RotationComposesOnTheRightInSelfSpaceAndReadsTheWorldRotationThriceInWorldSpace)
{
    // Three unlike rotations: with equal ones, a swapped or cached read would give the same
    // product and go unseen.
    const Quaternion r0{0.1f, 0.2f, 0.3f, 0.9f};
    const Quaternion r1{-0.4f, 0.1f, 0.2f, 0.8f};
    const Quaternion r2{0.3f, -0.3f, 0.1f, 0.7f};
    const Vector3 angles{10.0f, 20.0f, 30.0f};
    const Quaternion q = Quaternion::Euler(angles);
    Transform* transform = Handle();

    g_Native.rotations = {r0};
    transform->Rotate(angles);
    EXPECT_EQ(g_Native.calls, (std::vector<std::string>{"get local rotation", "set local rotation"}));
    ExpectQuaternion(g_Native.written, Quaternion::op_Multiply(r0, q), "self space");

    // Empties the log and sets nextRotation back to 0, so that the first world read answers r0.
    g_Native = NativeState{};
    g_Native.rotations = {r0, r1, r2};
    transform->Rotate(angles, Space::World);
    EXPECT_EQ(g_Native.calls,
              (std::vector<std::string>{"get rotation", "get rotation", "get rotation", "set rotation"}));
    // The expected inverse is the conjugate, without normalising, although r1 is not of unit
    // length: (-0.4, 0.1, 0.2, 0.8) becomes (0.4, -0.1, -0.2, 0.8).
    const Quaternion inverse{-r1.x, -r1.y, -r1.z, r1.w};
    ExpectQuaternion(g_Native.written,
                     Quaternion::op_Multiply(r0, Quaternion::op_Multiply(Quaternion::op_Multiply(inverse, q), r2)),
                     "world space");
}

TEST_F(CoreModuleTransformTest, TranslationAddsInWorldSpaceAndFollowsTheRotatedAxesInSelfSpace)
{
    Transform* transform = Handle();
    // From (1, 2, 3) a step of (1, 0, 0) in world space is added as it is and gives (2, 2, 3). In
    // self space the quarter turn first makes it (0, 0, -1), which gives (1, 2, 2).
    const struct
    {
        Space space;
        Vector3 expected;
        std::vector<std::string> calls;
    } cases[] = {
        {Space::World, {2.0f, 2.0f, 3.0f}, {"get position", "set position"}},
        {Space::Self, {1.0f, 2.0f, 2.0f}, {"get position", "transform direction", "set position"}},
    };
    for (const auto& c : cases)
    {
        // Each case needs an empty log and the same starting point, because Translate writes its
        // result back into position.
        g_Native = NativeState{};
        g_Native.position = {1.0f, 2.0f, 3.0f};
        transform->Translate({1.0f, 0.0f, 0.0f}, c.space);
        EXPECT_EQ(g_Native.calls, c.calls) << static_cast<int>(c.space);
        // x and z tell the two spaces apart; y stays 2 in both.
        EXPECT_EQ(g_Native.position.x, c.expected.x) << static_cast<int>(c.space);
        EXPECT_EQ(g_Native.position.z, c.expected.z) << static_cast<int>(c.space);
    }
    g_Native = NativeState{};
    transform->Translate({1.0f, 0.0f, 0.0f});
    // Entry 0 is the position read; the direction is transformed between that read and the write.
    EXPECT_EQ(g_Native.calls[1], "transform direction") << "the one-argument form is self space";
}

// The target is tested before anything native is read, so neither a null pointer nor a handle
// without its native object leaves a trace in the log.
TEST_F(CoreModuleTransformTest, LookingAtATargetThatConvertsToFalseCallsNothing)
{
    Transform* transform = Handle();
    Transform* destroyed = Handle();
    // The managed object still exists, but with its native pointer cleared it converts to false
    // like null.
    destroyed->m_CachedPtr = nullptr;
    transform->LookAt(static_cast<Transform*>(nullptr));
    transform->LookAt(destroyed);
    EXPECT_TRUE(g_Native.calls.empty());
    // A live target costs one position read, followed by the native look-at.
    transform->LookAt(Handle());
    EXPECT_EQ(g_Native.calls, (std::vector<std::string>{"get position", "look at"}));
}

TEST_F(CoreModuleTransformTest, TheChildEnumeratorStartsBeforeTheFirstChildAndReadsTheCountBeforeEachMove)
{
    Transform* transform = Handle();
    g_Native.childCount = 3;
    auto* enumerator = reinterpret_cast<TransformChildEnumerator*>(transform->GetEnumerator());
    EXPECT_EQ(enumerator->index, -1);
    EXPECT_EQ(enumerator->owner, transform);
    std::vector<int32_t> seen;
    // Goes through the interface slot, so the test also covers that the class is registered as
    // implementing IEnumerator.
    while (TorvicCallVirtual<&Managed::System::Collections::IEnumerator::MoveNext>(enumerator))
    {
        seen.push_back(enumerator->index);
        if (enumerator->index == 1)
            g_Native.childCount = 4; // a child added meanwhile is seen: no snapshot
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3}));
    // Four moves that succeed and the final one that fails each read the count once.
    EXPECT_EQ(g_Native.calls.size(), 5u);
    TorvicCallVirtual<&Managed::System::Collections::IEnumerator::Reset>(enumerator);
    EXPECT_EQ(enumerator->index, -1);

    enumerator->owner = nullptr;
    // The count is read through owner, so a null owner surfaces as the managed exception.
    EXPECT_EQ(ThrownClass([&] { enumerator->MoveNext(); }), "NullReferenceException");
}

// The warning depends on the exact class, by namespace and name: neither a derived class nor a
// namesake elsewhere triggers it, and the parent is set in every case.
TEST_F(CoreModuleTransformTest, SettingTheParentOfAnExactRectTransformWarnsOnceAndStillReparents)
{
    TorvicImage* image = torvic_image_create("CoreModuleTransformTests.dll");
    TorvicClass* rect = torvic_class_from_name(image, "VorunEngine", "RectTransform");
    // Looked up before being defined, so running the test again in one process does not define the
    // classes twice.
    if (rect == nullptr)
    {
        rect =
            torvic_class_define(image, "VorunEngine", "RectTransform", TorvicClassOf<Transform>(), kTorvicTypePublic);
        torvic_class_define(image, "VorunEngine", "StretchedRect", rect, kTorvicTypePublic);
        torvic_class_define(image, "Elsewhere", "RectTransform", TorvicClassOf<Transform>(), kTorvicTypePublic);
    }
    const struct
    {
        const char* what;
        TorvicClass* klass;
        // How many log entries one set_parent call should leave.
        size_t warnings;
    } cases[] = {
        {"a plain transform", TorvicClassOf<Transform>(), 0},
        {"a rect transform", rect, 1},
        {"a class below the rect transform", torvic_class_from_name(image, "VorunEngine", "StretchedRect"), 0},
        {"a rect transform of another namespace", torvic_class_from_name(image, "Elsewhere", "RectTransform"), 0},
    };
    Transform* parent = Handle();
    for (const auto& c : cases)
    {
        g_Native = NativeState{};
        // Entries are counted per case, so those of the case before must go.
        g_LoggedEntries.clear();
        Transform* child = Handle(c.klass);
        child->set_parent(parent);
        EXPECT_EQ(g_LoggedEntries.size(), c.warnings) << c.what;
        // Cases without a warning leave the log empty, and there is then no first entry to look
        // at.
        if (!g_LoggedEntries.empty())
        {
            EXPECT_EQ(g_LoggedEntries[0].substr(0, 2), "2 ") << c.what << ": a warning";
        }
        // The warning does not replace the assignment: the native setter still receives the
        // parent.
        EXPECT_EQ(g_Native.parent, parent) << c.what;
    }
}
} // namespace CoreModuleTransformTests

/*
 * Drives SetParticles from the managed wrapper down to the native store and compares the two
 * sides. The fixture starts the scripting runtime and registers the call once per suite, then
 * installs a class lookup around each test so that a native system can get its managed wrapper.
 * Managed arrays are filled from native records by copying bytes, passed through the wrapper, and
 * checked both in the system's store and in the caller's array. The last test calls the native
 * function directly to see the exception for a missing system.
 */
#include "Modules/ParticleSystem/ParticleSystemScriptBindings.h"

#include "Managed/EngineApi/physics/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;

// Creates the object model with the particle system class registered, which the fixture's system
// needs in order to be produced.
class ObjectModelEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel([](TypeRegistry& registry) { RegisterParticleSystemClass(registry); });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// The test framework takes ownership of the pointer and deletes it; the global's initialisation is
// what adds the environment.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);

// Gives the managed class for the particle system type and null for other types, such as those of
// the game object and transform beside it.
ScriptingClassPtr ManagedClassOf(const RuntimeType* type)
{
    return type == ParticleSystem::GetClassType() ? TorvicClassOf<Api::ParticleSystem>() : nullptr;
}

class SetParticlesCallTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // The runtime comes first, since the registration below adds a call to it.
        EnsureTestScriptingRuntime();
        RegisterSetParticlesInternalCall();
    }
    void SetUp() override { SetScriptingClassForNativeTypeLookup(&ManagedClassOf); }
    // Removes the lookup again, so later tests do not inherit this fixture's mapping.
    void TearDown() override { SetScriptingClassForNativeTypeLookup(nullptr); }

    Api::ParticleSystem* Wrapper()
    {
        // The wrapper is an untyped managed object, viewed here as the managed class that the
        // lookup chose.
        return reinterpret_cast<Api::ParticleSystem*>(ScriptingWrapperForObject(&system));
    }
    // n records with seeds 1..n, each at x = seed, alive for 2 of its 4 seconds.
    static TorvicArrayOf<Api::ParticleSystemParticle>* Records(int32_t n)
    {
        auto* array = Managed::System::Collections::Generic::TorvicNewArrayOf<Api::ParticleSystemParticle>(n);
        for (int32_t i = 0; i < n; ++i)
        {
            // Value-initialised, so fields not set below are zero and not leftover stack bytes.
            ParticleRecord r{};
            r.position = Vector3f(static_cast<float>(i + 1), 0.0f, 0.0f);
            r.startSize = Vector3f(1.0f, 1.0f, 1.0f);
            r.randomSeed = static_cast<uint32_t>(i + 1);
            r.startLifetime = 4.0f;
            r.remainingLifetime = 2.0f;
            // The managed and native records share one layout, so a byte copy fills the element
            // without converting fields.
            std::memcpy(&TorvicArrayAt(array, i), &r, sizeof(r));
        }
        return array;
    }
    static ParticleRecord RecordAt(TorvicArrayOf<Api::ParticleSystemParticle>* array, int32_t i)
    {
        ParticleRecord r;
        // Copies the element out, so changing the result does not change the array until it is
        // copied back.
        std::memcpy(&r, &TorvicArrayAt(array, i), sizeof(r));
        return r;
    }

    ParticleSystemObject object;
    // Refers into the object declared above it, which must therefore stay first.
    ParticleSystem& system = object.system;
};

// The count: the whole array for a negative size or one past its length, else size records
// from its start.
TEST_F(SetParticlesCallTest, SizeChoosesTheRecords)
{
    // With ten records, -1 and 20 fall back to the whole array, 10 is the exact limit, and 0
    // clears the system.
    const struct
    {
        int32_t size;
        size_t count;
    } cases[] = {{-1, 10}, {3, 3}, {0, 0}, {20, 10}, {10, 10}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        Wrapper()->SetParticles(Records(10), c.size);
        const ParticleStore& store = system.GetParticles();
        // Stops here on a wrong count, because the loop below indexes the store up to the expected
        // one.
        ASSERT_EQ(store.GetParticleCount(), c.count);
        for (size_t i = 0; i < c.count; ++i)
        {
            EXPECT_EQ(store.randomSeed[i], i + 1);
            EXPECT_EQ(store.position[0][i], static_cast<float>(i + 1));
            // Two of four seconds remain, so (4 - 2) / 4 gives an age of 50 percent.
            EXPECT_FLOAT_EQ(store.agePercent[i], 50.0f);
        }
    }
}

// A null or empty array leaves no particles and reads no element.
TEST_F(SetParticlesCallTest, NullAndEmptyArraysClearTheParticles)
{
    // Tries a real array of length zero and a null pointer; the second Records call sits inside
    // decltype and is never run.
    for (TorvicArrayOf<Api::ParticleSystemParticle>* empty : {Records(0), static_cast<decltype(Records(0))>(nullptr)})
        for (int32_t size : {-1, 0, 5})
        {
            // Fills the system again each time, so that the zero count below has to come from the
            // call under test.
            Wrapper()->SetParticles(Records(4), -1);
            ASSERT_EQ(system.GetParticles().GetParticleCount(), 4u);
            Wrapper()->SetParticles(empty, size);
            EXPECT_EQ(system.GetParticles().GetParticleCount(), 0u) << size;
            // Setting particles blocks procedural mode even when none are left.
            EXPECT_TRUE(system.GetState().proceduralBlocked);
        }
}

// The caller's records get their lifetimes limited; the dead are dropped; the bounds follow
// the particles set.
TEST_F(SetParticlesCallTest, RecordsAreLimitedInPlaceAndTheBoundsFollow)
{
    auto* records = Records(3);
    ParticleRecord over = RecordAt(records, 0);
    // Above the start lifetime of 4, so it has to be cut back.
    over.remainingLifetime = 9.0f;
    std::memcpy(&TorvicArrayAt(records, 0), &over, sizeof(over));
    ParticleRecord dead = RecordAt(records, 1);
    dead.remainingLifetime = -1.0f;
    std::memcpy(&TorvicArrayAt(records, 1), &dead, sizeof(dead));
    ParticleRecord far = RecordAt(records, 2);
    // Placed well away from the other records, so the bounds must grow to x 40 and y -7.
    far.position = Vector3f(40.0f, -7.0f, 0.0f);
    std::memcpy(&TorvicArrayAt(records, 2), &far, sizeof(far));

    Wrapper()->SetParticles(records, -1);
    EXPECT_EQ(RecordAt(records, 0).remainingLifetime, 4.0f);
    // Lifetimes are limited from above only; the dead record keeps its -1 and is left out of the
    // store.
    EXPECT_EQ(RecordAt(records, 1).remainingLifetime, -1.0f);
    const ParticleStore& store = system.GetParticles();
    // Records 0 and 2 survive.
    ASSERT_EQ(store.GetParticleCount(), 2u);
    // After the cut from 9 to 4 the particle has its full lifetime left, (4 - 4) / 4, so its age
    // is 0.
    EXPECT_EQ(store.agePercent[0], 0.0f);
    const ParticlePlaybackState& state = system.GetState();
    EXPECT_GE(state.boundsMax.x, 40.0f);
    EXPECT_LE(state.boundsMin.y, -7.0f);
    // The first particle sits at x = 1, so the box has to span both survivors.
    EXPECT_LE(state.boundsMin.x, 1.0f);
}

TEST_F(SetParticlesCallTest, AMissingSystemRaisesNullReference)
{
    // An object of the managed class that was never tied to a native system.
    auto* unbound = reinterpret_cast<Api::ParticleSystem*>(torvic_object_new(TorvicClassOf<Api::ParticleSystem>()));
    for (Api::ParticleSystem* self : {unbound, static_cast<Api::ParticleSystem*>(nullptr)})
    {
        ScriptingObjectPtr exception = ExceptionRaisedBy(
            [&]
            {
                // Calls the native function itself, which lets a null self be passed like any
                // other value.
                SetParticlesInternalCall(reinterpret_cast<ScriptingObjectPtr>(self),
                                         reinterpret_cast<ScriptingArrayPtr>(Records(2)), -1);
            });
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(ManagedExceptionClassName(exception), "System.NullReferenceException");
        // The message is part of the contract too: the exception is raised with empty text.
        EXPECT_EQ(ManagedExceptionMessage(exception), "");
    }
}
} // namespace

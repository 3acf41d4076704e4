/*
 * Builds a small physics world around test doubles, so that a test can step a scene on its own
 * thread and then check what was allocated, reported and submitted. The fixture creates
 * foundation, physics, material and scene in that order, all on its own allocator, error callback
 * and inline dispatcher. After each test it releases them and expects the allocator's live count
 * to be back at zero, which turns any leaked block into a test failure.
 */
#pragma once
// The kit's tests: an allocator that counts and checks its blocks, an error callback that keeps
// its reports, dispatchers that run tasks at once or on request, a byte stream, a unit cube and a
// fixture with a scene.
#include "Platform/PhysX/PxExtensions.h"
#include "Platform/PhysX/PxFoundation.h"
#include "Platform/PhysX/PxIO.h"
#include "Platform/PhysX/PxMaterial.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"
#include "Platform/PhysX/PxTask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace physx::test
{
class CountingAllocator : public PxAllocatorCallback
{
  public:
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++allocations;
        ++live;
        requestedBytes += size;
        // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes become 32;
        // requestedBytes keeps the size before rounding.
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* ptr) override
    {
        --live;
        std::free(ptr);
    }
    int allocations = 0;
    int live = 0;
    size_t requestedBytes = 0;
};

class RecordingErrorCallback : public PxErrorCallback
{
  public:
    void reportError(PxErrorCode::Enum code, const char* message, const char*, int) override
    {
        codes.push_back(code);
        messages.emplace_back(message);
    }
    std::vector<PxErrorCode::Enum> codes;
    std::vector<std::string> messages;
};

// Runs the task inside submitTask. A continuation released to its last reference is submitted from
// within release, so a whole chain on this dispatcher has finished when the first call returns.
class InlineDispatcher : public PxCpuDispatcher
{
  public:
    void submitTask(PxBaseTask& task) override
    {
        ++submitted;
        task.run();
        task.release();
    }
    uint32_t getWorkerCount() const override { return 0; }
    int submitted = 0;
};

// Runs tasks only when the test asks, in the order they came.
class QueueDispatcher : public PxCpuDispatcher
{
  public:
    // Only the address is kept, so the task must stay alive until runOne has released it.
    void submitTask(PxBaseTask& task) override { queue.push_back(&task); }
    uint32_t getWorkerCount() const override { return 1; }
    bool runOne()
    {
        if (queue.empty())
            return false;
        PxBaseTask* task = queue.front();
        // Taken off the queue before it runs, so that a nested runOne cannot pick the same task
        // again.
        queue.pop_front();
        task->run();
        task->release();
        return true;
    }
    std::deque<PxBaseTask*> queue;
};

// An in-memory stream for cooked bytes.
class ByteStream : public PxOutputStream, public PxInputStream
{
  public:
    uint32_t write(const void* source, uint32_t count) override
    {
        const auto* from = static_cast<const uint8_t*>(source);
        if (count > 0)
            bytes.insert(bytes.end(), from, from + count);
        return count;
    }
    uint32_t read(void* destination, uint32_t count) override
    {
        // A read past the end is cut short rather than refused: with 10 bytes stored and position
        // 8, a read of 4 copies 2 and returns 2. Mesh reading takes such a short count as a
        // failure.
        const uint32_t left = static_cast<uint32_t>(bytes.size() - position);
        const uint32_t taken = count < left ? count : left;
        if (taken > 0)
            std::memcpy(destination, bytes.data() + position, taken);
        position += taken;
        return taken;
    }
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

// A unit cube's corners and its twelve outward triangles.
inline const std::vector<PxVec3> kCube = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                          {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
// Corner i has x, y and z in bits 0, 1 and 2 of i, so corner 5 is (1, 0, 1). The winding is
// counter-clockwise seen from outside: 0, 2, 1 gives the normal (0, 0, -1) on the face z = 0.
inline const std::vector<uint32_t> kCubeTriangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};

class KitTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
        ASSERT_NE(physics, nullptr);
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
        PxSceneDesc desc;
        desc.gravity = PxVec3{0.0f, -9.81f, 0.0f};
        desc.cpuDispatcher = &dispatcher;
        desc.filterShader = filterShader;
        scene = physics->createScene(desc);
        ASSERT_NE(scene, nullptr);
    }

    // Also runs when an assertion in SetUp failed, which leaves the later pointers null. Release
    // goes against the order of creation, and the count is checked after the foundation's release
    // so that its own memory is included.
    void TearDown() override
    {
        if (scene != nullptr)
            scene->release();
        if (physics != nullptr)
            physics->release();
        if (foundation != nullptr)
            foundation->release();
        EXPECT_EQ(allocator.live, 0);
    }

    // Half a unit thick on either side of y = -0.5, so the top face lies at y = 0 and reaches 10
    // units each way.
    PxRigidStatic* addGround()
    {
        PxRigidStatic* ground = physics->createRigidStatic(PxTransform{PxVec3{0.0f, -0.5f, 0.0f}, PxQuat{}});
        ground->createShape(PxBoxGeometry{PxVec3{10.0f, 0.5f, 10.0f}}, *material);
        scene->addActor(*ground);
        return ground;
    }

    PxRigidDynamic* addBox(const PxVec3& position, float mass = 1.0f, PxMaterial* boxMaterial = nullptr)
    {
        PxRigidDynamic* box = physics->createRigidDynamic(PxTransform{position, PxQuat{}});
        box->createShape(PxBoxGeometry{PxVec3{0.5f, 0.5f, 0.5f}}, boxMaterial != nullptr ? *boxMaterial : *material);
        box->setMass(mass);
        // A solid cube of side 1 has the inertia m * (1 + 1) / 12 = m / 6 about each axis.
        box->setMassSpaceInertiaTensor(PxVec3{mass / 6.0f, mass / 6.0f, mass / 6.0f});
        scene->addActor(*box);
        return box;
    }

    // A failed assertion leaves only this function; the calling test goes on unless it checks for
    // fatal failures.
    void step(int count, float length = 0.02f)
    {
        for (int i = 0; i < count; ++i)
        {
            ASSERT_TRUE(scene->simulate(length));
            ASSERT_TRUE(scene->fetchResults(true));
        }
    }

    // Read once, when SetUp fills the scene description; a test that wants a filter has to set it
    // before that.
    PxSimulationFilterShader filterShader = nullptr;
    CountingAllocator allocator;
    RecordingErrorCallback errors;
    InlineDispatcher dispatcher;
    PxFoundation* foundation = nullptr;
    PxPhysics* physics = nullptr;
    PxMaterial* material = nullptr;
    PxScene* scene = nullptr;
};
} // namespace physx::test

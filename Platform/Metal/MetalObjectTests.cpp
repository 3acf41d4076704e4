/*
 * Checks reference counting, nil messages and nested autorelease pools with a probe that adds one
 * to a caller's counter when it is destroyed. Counts are read right after a scope ends, so the
 * order in which references and pools go away decides the expected numbers. The counter has to
 * outlive the probes that point to it.
 */
#include "Platform/Metal/MetalObject.h"

#include <gtest/gtest.h>

namespace
{
class Probe : public MetalObject
{
  public:
    explicit Probe(int32_t* destroyed) : m_Destroyed(destroyed) {}
    ~Probe() override { ++*m_Destroyed; }
    int32_t Answer() { return 42; }
    void Touch(int32_t value) { touched = value; }
    int32_t touched = 0;

  private:
    int32_t* m_Destroyed;
};
} // namespace

TEST(MetalObject, StrongReferencesRetainAndTheLastReleaseDestroys)
{
    // The live count covers the whole process, so the test compares with its value at the start.
    const int64_t live = MetalObject::LiveObjectCount();
    int32_t destroyed = 0;
    {
        MetalRef<Probe> first = MetalNew<Probe>(&destroyed);
        EXPECT_EQ(first->retainCount(), 1);
        MetalRef<Probe> second = first;
        EXPECT_EQ(first->retainCount(), 2);
        MetalRef<Probe> moved = std::move(second);
        EXPECT_FALSE(second);
        // The move passed the reference on without a retain, leaving `first` and `moved` as the
        // two owners.
        EXPECT_EQ(first->retainCount(), 2);
        EXPECT_EQ(MetalObject::LiveObjectCount(), live + 1);
        moved = nullptr;
        EXPECT_EQ(first->retainCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(MetalObject::LiveObjectCount(), live);
}

TEST(MetalObject, AMessageToNilDoesNothingAndAnswersZero)
{
    MetalRef<Probe> nil;
    EXPECT_EQ(MetalMessage(nil, &Probe::Answer), 0);
    MetalMessage(nil, &Probe::Touch, 5);
    int32_t destroyed = 0;
    MetalRef<Probe> probe = MetalNew<Probe>(&destroyed);
    EXPECT_EQ(MetalMessage(probe, &Probe::Answer), 42);
    MetalMessage(probe, &Probe::Touch, 5);
    EXPECT_EQ(probe->touched, 5);
}

TEST(MetalObject, AutoreleasePoolsDrainInnermostFirst)
{
    // Declared before the pool: `outer` drains at the end of the test and its probe still writes
    // here.
    int32_t destroyed = 0;
    MetalAutoreleasePool outer;
    MetalAutorelease(new Probe(&destroyed));
    {
        MetalAutoreleasePool inner;
        MetalAutorelease(new Probe(&destroyed));
        MetalRef<Probe> kept = MetalNew<Probe>(&destroyed);
        MetalRetainAutorelease(kept);
        EXPECT_EQ(MetalAutoreleasePool::PendingInInnermostPool(), 2);
        EXPECT_EQ(kept->retainCount(), 2);
    }
    // The inner pool released its own autoreleased probe and its reference of the kept one.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(MetalAutoreleasePool::PendingInInnermostPool(), 1);
}

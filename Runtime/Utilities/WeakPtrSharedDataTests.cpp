/*
 * Walks a shared record through the life of a target and one weak pointer, using a minimal
 * subclass that reports its own destruction.
 */
#include "Runtime/Utilities/WeakPtrSharedData.h"

#include <gtest/gtest.h>

namespace
{
struct Target
{
    int value = 7;
};

class TargetSharedData : public WeakPtrSharedData
{
  public:
    TargetSharedData(Target* target, bool* destroyed)
        : WeakPtrSharedData(kMemDefault), m_Target(target), m_Destroyed(destroyed)
    {
    }
    ~TargetSharedData() override { *m_Destroyed = true; }
    void ClearTarget() override { m_Target = nullptr; }
    Target* Get() const { return m_Target; }

  private:
    Target* m_Target;
    // Points at a flag outside the record, so the test can still read it after the record is gone.
    bool* m_Destroyed;
};

TEST(WeakPtrSharedData, TheLastReleaseDestroysTheRecord)
{
    Target target;
    bool destroyed = false;
    TargetSharedData* shared = VORUN_NEW(TargetSharedData, kMemDefault)(&target, &destroyed);
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(shared->GetMemoryLabel(), MemLabelId(kMemDefault));

    // The count goes from 1 to 2 here; the first release brings it back to 1, so the cleared
    // record can still be read.
    shared->AddRef();      // a weak pointer
    shared->ClearTarget(); // the target dies
    shared->Release();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(shared->Get(), nullptr);

    shared->Release();
    EXPECT_TRUE(destroyed);
}
} // namespace

/*
 * Chains tasks by reference counts: a task holds one reference on its continuation, which is
 * submitted when its last one is dropped.
 */
#include "Platform/PhysX/PxTask.h"

namespace physx
{
void PxLightCpuTask::setContinuation(PxCpuDispatcher& dispatcher, PxBaseTask* continuation)
{
    mDispatcher = &dispatcher;
    mCont = continuation;
    mRefCount.store(1);
    if (mCont != nullptr)
        mCont->addReference();
}

void PxLightCpuTask::addReference() { mRefCount.fetch_add(1); }

void PxLightCpuTask::removeReference()
{
    if (mRefCount.fetch_sub(1) == 1 && mDispatcher != nullptr)
        mDispatcher->submitTask(*this);
}

int32_t PxLightCpuTask::getReference() const { return mRefCount.load(); }

void PxLightCpuTask::release()
{
    PxBaseTask* continuation = mCont;
    // Cleared first, because dropping the reference may run the continuation at once.
    mCont = nullptr;
    if (continuation != nullptr)
        continuation->removeReference();
}
} // namespace physx

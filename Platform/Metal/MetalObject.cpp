#include "Platform/Metal/MetalObject.h"

#include <vector>

namespace
{
std::atomic<int64_t> g_LiveMetalObjects{0};

// The pools of one thread: a stack of marks into one list of pending objects. The first entry is
// the thread's outermost pool, drained when the thread ends.
struct AutoreleaseStack
{
    std::vector<MetalObject*> pending;
    std::vector<size_t> marks;

    ~AutoreleaseStack() { DrainTo(0); }

    void DrainTo(size_t mark)
    {
        // Releasing may autorelease more objects; take them in the same drain.
        while (pending.size() > mark)
        {
            MetalObject* object = pending.back();
            pending.pop_back();
            object->release();
        }
    }
};

thread_local AutoreleaseStack t_AutoreleaseStack;
} // namespace

MetalObject::MetalObject() { g_LiveMetalObjects.fetch_add(1, std::memory_order_relaxed); }

MetalObject::~MetalObject() { g_LiveMetalObjects.fetch_sub(1, std::memory_order_relaxed); }

void MetalObject::release()
{
    if (m_RetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

int64_t MetalObject::LiveObjectCount() { return g_LiveMetalObjects.load(std::memory_order_acquire); }

void MetalAutoreleasePoolPush() { t_AutoreleaseStack.marks.push_back(t_AutoreleaseStack.pending.size()); }

void MetalAutoreleasePoolPop()
{
    AutoreleaseStack& stack = t_AutoreleaseStack;
    const size_t mark = stack.marks.back();
    stack.DrainTo(mark);
    stack.marks.pop_back();
}

MetalAutoreleasePool::MetalAutoreleasePool() { MetalAutoreleasePoolPush(); }

MetalAutoreleasePool::~MetalAutoreleasePool() { MetalAutoreleasePoolPop(); }

int32_t MetalAutoreleasePool::PendingInInnermostPool()
{
    const AutoreleaseStack& stack = t_AutoreleaseStack;
    if (stack.marks.empty())
        return 0;
    return static_cast<int32_t>(stack.pending.size() - stack.marks.back());
}

void MetalAutoreleaseObject(MetalObject* object)
{
    if (object != nullptr)
        t_AutoreleaseStack.pending.push_back(object);
}

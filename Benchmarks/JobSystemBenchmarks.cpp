// The job system against oneTBB in the same run: the cost of scheduling and completing empty
// jobs, and a parallel-for over 1M floats, both on 4 threads (3 workers plus the calling thread,
// a TBB arena of 4). Then the lock-free stack and queue against a mutex-protected std::deque,
// with 4 threads each pushing and popping.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"

#include <benchmark/benchmark.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <deque>
#include <mutex>
#include <vector>

namespace
{
// Also the length of g_QueueNodes and of the stack's node array, both indexed by thread, so the
// lock-free container benchmarks must not run with more threads than this.
constexpr int kThreads = 4;
constexpr int kJobsPerBatch = 1000;
constexpr size_t kFloatCount = 1 << 20;

JobQueue* g_Queue = nullptr;
tbb::task_arena* g_Arena = nullptr;

void EmptyJob(void*) {}

// ---------------------------------------------------------------------------------------------
// Empty jobs

void BM_EmptyJobs_Vorun(benchmark::State& state)
{
    // The fences are reused: each round overwrites them, which is fine because the round before
    // completed every one. All 1000 jobs are scheduled before the first wait, so many can be
    // pending at once.
    std::vector<JobFence> fences(kJobsPerBatch);
    for (auto _ : state)
    {
        for (JobFence& fence : fences)
            fence = g_Queue->ScheduleJob(EmptyJob, nullptr, JobFence(), kJobGroupModeImmediate);
        for (JobFence& fence : fences)
            CompleteFence(fence);
    }
    state.SetItemsProcessed(state.iterations() * kJobsPerBatch);
}

void BM_EmptyJobs_TBB(benchmark::State& state)
{
    // Running the whole loop inside the arena gives the calling thread one of its 4 slots and
    // keeps the group's tasks in that arena.
    g_Arena->execute(
        [&]
        {
            for (auto _ : state)
            {
                tbb::task_group group;
                for (int i = 0; i < kJobsPerBatch; ++i)
                    group.run([] {});
                // The group must be waited for before it is destroyed at the end of the round. The
                // calling thread can run tasks while it waits.
                group.wait();
            }
        });
    state.SetItemsProcessed(state.iterations() * kJobsPerBatch);
}

// One job at a time: scheduling, waking and completing without any batching.
void BM_SingleJobRoundTrip_Vorun(benchmark::State& state)
{
    for (auto _ : state)
    {
        JobFence fence = g_Queue->ScheduleJob(EmptyJob, nullptr, JobFence(), kJobGroupModeImmediate);
        CompleteFence(fence);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SingleJobRoundTrip_TBB(benchmark::State& state)
{
    g_Arena->execute(
        [&]
        {
            // One group serves all rounds here, since a task_group can be used again after wait,
            // so its construction stays out of the round trip.
            tbb::task_group group;
            for (auto _ : state)
            {
                group.run([] {});
                group.wait();
            }
        });
    state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------------------------------------
// Parallel-for over 1M floats

struct FloatWork
{
    // Shared by all jobs of one parallel-for. It lives on the benchmark's stack, so the fence must
    // complete before the function returns or the ranges are rewritten.
    float* data;
    JobRange ranges[kMaxJobsPerSplit];
};

// The one kernel behind all three parallel-for benchmarks, so they differ only in how the work is
// handed out. Repeated rounds move each value towards 500, where x * 0.999 + 0.5 equals x, so the
// floats neither overflow nor shrink to denormals: 1.0 becomes 1.499, then about 1.9975.
inline void ProcessFloats(float* data, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i)
        data[i] = data[i] * 0.999f + 0.5f;
}

// Runs once per index and touches only its own range. No lock guards the floats, so this relies on
// the ranges not overlapping.
void ProcessRange(void* userData, uint32_t index)
{
    FloatWork& work = *static_cast<FloatWork*>(userData);
    const JobRange& range = work.ranges[index];
    ProcessFloats(work.data, range.startIndex, range.startIndex + range.itemCount);
}

void BM_ParallelFor_Vorun(benchmark::State& state)
{
    std::vector<float> data(kFloatCount, 1.0f);
    FloatWork work{data.data(), {}};
    const int32_t minimumPerJob = int32_t(state.range(0));
    for (auto _ : state)
    {
        // The split is worked out anew in each round and so counts towards the measured time.
        const int32_t jobs = ComputeJobCount(int32_t(kFloatCount), minimumPerJob, g_Queue->GetWorkerCount());
        const int32_t ranges = SplitIntoJobRanges(work.ranges, int32_t(kFloatCount), jobs);
        // Schedules as many jobs as the split reports having made, so each index has a filled
        // range.
        JobFence fence = g_Queue->ScheduleParallelJob(ProcessRange, &work, uint32_t(ranges), nullptr, JobFence(),
                                                      kJobGroupModeImmediate);
        CompleteFence(fence);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kFloatCount * sizeof(float)));
}

void BM_ParallelFor_TBB(benchmark::State& state)
{
    std::vector<float> data(kFloatCount, 1.0f);
    float* values = data.data();
    g_Arena->execute(
        [&]
        {
            for (auto _ : state)
            {
                tbb::parallel_for(tbb::blocked_range<size_t>(0, kFloatCount),
                                  [values](const tbb::blocked_range<size_t>& r)
                                  { ProcessFloats(values, r.begin(), r.end()); });
                benchmark::ClobberMemory();
            }
        });
    state.SetBytesProcessed(state.iterations() * int64_t(kFloatCount * sizeof(float)));
}

// The baseline without any scheduling, to set the speedup of the two parallel versions against.
void BM_ParallelFor_SingleThread(benchmark::State& state)
{
    std::vector<float> data(kFloatCount, 1.0f);
    for (auto _ : state)
    {
        ProcessFloats(data.data(), 0, kFloatCount);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kFloatCount * sizeof(float)));
}

// ---------------------------------------------------------------------------------------------
// Containers: every thread pushes one element, then pops one.

AtomicStack* g_Stack = nullptr;
AtomicQueue* g_AtomicQueue = nullptr;
// Each queue benchmark thread's node; a dequeued node is the one it enqueues next.
AtomicQueueNode* g_QueueNodes[kThreads] = {};
// The mutex and deque serve both the stack and the queue comparison. Each thread pushes before it
// pops, so the deque is never empty at a pop and is empty again once a benchmark ends.
std::mutex g_DequeMutex;
std::deque<void*> g_Deque;

AtomicQueueNode* NewQueueNode()
{
    return new (VORUN_MALLOC_ALIGNED(kMemThread, sizeof(AtomicQueueNode), alignof(AtomicQueueNode))) AtomicQueueNode();
}

void BM_Stack_Lockfree(benchmark::State& state)
{
    // Nodes stay valid for the whole run: a thread that lost a race may still read them.
    static AtomicNode s_Nodes[kThreads];
    // Threads start on different nodes, but a pop may return one that another thread pushed.
    // Between rounds each thread holds exactly one node, so none is pushed twice at once.
    AtomicNode* node = &s_Nodes[state.thread_index()];
    for (auto _ : state)
    {
        g_Stack->Push(node);
        node = g_Stack->Pop();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_Stack_MutexDeque(benchmark::State& state)
{
    // Just a non-null pointer to pass around; it is never dereferenced.
    void* item = &g_DequeMutex;
    for (auto _ : state)
    {
        {
            // The inner scope releases the mutex before the pop locks it again. Without it the
            // second lock would deadlock, as std::mutex is not recursive.
            std::lock_guard<std::mutex> lock(g_DequeMutex);
            g_Deque.push_back(item);
        }
        std::lock_guard<std::mutex> lock(g_DequeMutex);
        item = g_Deque.back();
        g_Deque.pop_back();
    }
    // A push and a pop count as two items.
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_Queue_Lockfree(benchmark::State& state)
{
    AtomicQueueNode* node = g_QueueNodes[state.thread_index()];
    for (auto _ : state)
    {
        // The data is set before the node is enqueued, because from then on another thread may
        // dequeue it.
        node->SetData(0, node);
        g_AtomicQueue->Enqueue(node);
        // Retries until a node arrives, as the next round needs one to enqueue.
        while (!(node = g_AtomicQueue->Dequeue()))
        {
        }
    }
    // The library may call this function several times, and the node now held need not be the one
    // it began with. Storing it lets the next run start from a node that is outside the queue.
    g_QueueNodes[state.thread_index()] = node;
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_Queue_MutexDeque(benchmark::State& state)
{
    void* item = &g_DequeMutex;
    for (auto _ : state)
    {
        {
            std::lock_guard<std::mutex> lock(g_DequeMutex);
            g_Deque.push_back(item);
        }
        std::lock_guard<std::mutex> lock(g_DequeMutex);
        // Takes from the front, where the stack version takes from the back, which gives first-in,
        // first-out order.
        item = g_Deque.front();
        g_Deque.pop_front();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// Wall-clock time is used because much of the work runs on other threads, which the calling
// thread's CPU time would not show.
BENCHMARK(BM_EmptyJobs_Vorun)->UseRealTime();
BENCHMARK(BM_EmptyJobs_TBB)->UseRealTime();
BENCHMARK(BM_SingleJobRoundTrip_Vorun)->UseRealTime();
BENCHMARK(BM_SingleJobRoundTrip_TBB)->UseRealTime();
// The argument is the minimum number of floats per job: 1048576 floats make 64 pieces of 16384 or
// 16 pieces of 65536.
BENCHMARK(BM_ParallelFor_Vorun)->Arg(16384)->Arg(65536)->UseRealTime();
BENCHMARK(BM_ParallelFor_TBB)->UseRealTime();
BENCHMARK(BM_ParallelFor_SingleThread)->UseRealTime();
BENCHMARK(BM_Stack_Lockfree)->Threads(kThreads)->UseRealTime();
BENCHMARK(BM_Stack_MutexDeque)->Threads(kThreads)->UseRealTime();
BENCHMARK(BM_Queue_Lockfree)->Threads(kThreads)->UseRealTime();
BENCHMARK(BM_Queue_MutexDeque)->Threads(kThreads)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       g_Queue = CreateJobQueue("Benchmark Job System", "Worker Thread", kThreads - 1);
                                       g_Arena = new tbb::task_arena(kThreads);
                                       g_Stack = CreateAtomicStack();
                                       g_AtomicQueue = CreateAtomicQueue(kMemThread);
                                       // The loop variable is a reference to the pointer, so the
                                       // new node is stored in the array itself.
                                       for (AtomicQueueNode*& node : g_QueueNodes)
                                           node = NewQueueNode();
                                       return true;
                                   },
                                   []
                                   {
                                       // Every thread dequeued as often as it enqueued, so the queue
                                       // keeps only its dummy.
                                       for (AtomicQueueNode* node : g_QueueNodes)
                                           VORUN_FREE(kMemThread, node);
                                       DestroyAtomicQueue(g_AtomicQueue);
                                       DestroyAtomicStack(g_Stack);
                                       delete g_Arena;
                                       DestroyJobQueue(g_Queue);
                                   }});
}

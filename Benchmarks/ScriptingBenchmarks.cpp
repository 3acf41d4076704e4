// Engine-to-managed calls against a plain C++ virtual call, and the start-up registration and
// first resolution of the engine's 630 internal calls.
#include "Benchmarks/InternalCallNames.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace Managed::Benchmarks
{
struct Receiver : System::Object
{
    void Empty() {}
};

TORVIC_CLASS("ScriptingBenchmarks.dll", Receiver, System::Object, "Vorun.Benchmarks", "Receiver", kTorvicTypePublic)
{
    Method<&Receiver::Empty>("Empty");
}
} // namespace Managed::Benchmarks

namespace
{
struct VirtualReceiver
{
    virtual ~VirtualReceiver() = default;
    virtual void Empty() = 0;
};
struct EmptyReceiver : VirtualReceiver
{
    void Empty() override { benchmark::ClobberMemory(); }
};
struct OtherReceiver : VirtualReceiver
{
    void Empty() override {}
};

// The receiver's type is chosen at run time, so the call stays an indirect call.
__attribute__((noinline)) VirtualReceiver* MakeReceiver(int kind)
{
    if (kind == 0)
        return new EmptyReceiver;
    return new OtherReceiver;
}

struct ManagedTarget
{
    ScriptingObjectPtr object;
    ScriptingMethodPtr method;
};

ManagedTarget GetManagedTarget()
{
    torvic_init("TORVIC Root Domain", "unused_application_configuration");
    ScriptingClassPtr klass = FindScriptingClass("ScriptingBenchmarks.dll", "Vorun.Benchmarks", "Receiver");
    return {ScriptingObjectNew(klass), ScriptingClassFindMethodByName(klass, "Empty")};
}

void BM_VirtualCall(benchmark::State& state)
{
    volatile int kind = 0;
    VirtualReceiver* receiver = MakeReceiver(kind);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(receiver);
        receiver->Empty();
    }
    delete receiver;
}
BENCHMARK(BM_VirtualCall);

// What the engine's call sites do: a fresh invocation record per call.
void BM_ScriptingInvocation(benchmark::State& state)
{
    const ManagedTarget target = GetManagedTarget();
    for (auto _ : state)
    {
        ScriptingInvocation invocation(target.object, target.method);
        ScriptingObjectPtr exception = nullptr;
        benchmark::DoNotOptimize(invocation.Invoke(&exception));
    }
}
BENCHMARK(BM_ScriptingInvocation);

// A method pointer looked up once and invoked through the runtime (exception boundary included).
void BM_CachedMethodInvoke(benchmark::State& state)
{
    const ManagedTarget target = GetManagedTarget();
    for (auto _ : state)
    {
        ScriptingObjectPtr exception = nullptr;
        benchmark::DoNotOptimize(ScriptingInvokeMethod(target.method, target.object, nullptr, 0, &exception, false));
    }
}
BENCHMARK(BM_CachedMethodInvoke);

// The compiled body reached through the method's cached direct-call pointer, as compiled
// managed code calls it.
void BM_CachedDirectCall(benchmark::State& state)
{
    const ManagedTarget target = GetManagedTarget();
    auto direct = reinterpret_cast<void (*)(void*)>(target.method->directCall);
    void* self = target.object;
    benchmark::DoNotOptimize(direct);
    for (auto _ : state)
        direct(self);
}
BENCHMARK(BM_CachedDirectCall);

void NoOpInternalCall() {}

struct InternalCallSet
{
    std::vector<std::string> names;
    std::vector<std::string> signatures;
    std::vector<InternalCallDefinition> definitions;
};

const InternalCallSet& GetInternalCallSet()
{
    static const InternalCallSet set = []
    {
        InternalCallSet built;
        for (const char* name : kListedInternalCallNames)
            built.names.emplace_back(name);
        for (const GeneratedInternalCallModule& module : kGeneratedInternalCallModules)
        {
            for (int i = 0; i < module.count; ++i)
                built.names.push_back(std::string(module.className) + "::Generated" + std::to_string(i));
        }
        // Signatures carry a parameter list, so each resolution misses once and then finds the name.
        for (const std::string& name : built.names)
        {
            built.signatures.push_back(name + "(System.Int32,VorunEngine.Vector3&)");
            built.definitions.push_back({name.c_str(), reinterpret_cast<const void*>(&NoOpInternalCall)});
        }
        return built;
    }();
    return set;
}

void ResolveAll(const InternalCallSet& set)
{
    for (const std::string& signature : set.signatures)
        benchmark::DoNotOptimize(torvic_resolve_icall(signature.c_str()));
}

// The first registration (into an empty table, as at start-up) is measured once; the loop then
// measures registration over existing entries, which replaces their functions.
void BM_RegisterAndResolveInternalCalls(benchmark::State& state)
{
    const InternalCallSet& set = GetInternalCallSet();
    if (set.definitions.size() != kEngineInternalCallCount)
        state.SkipWithError("wrong internal-call count");
    static double s_FirstMicroseconds = -1.0;
    if (s_FirstMicroseconds < 0.0)
    {
        const auto start = std::chrono::steady_clock::now();
        RegisterInternalCalls(set.definitions.data(), set.definitions.size());
        ResolveAll(set);
        s_FirstMicroseconds =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    for (auto _ : state)
    {
        RegisterInternalCalls(set.definitions.data(), set.definitions.size());
        ResolveAll(set);
    }
    state.counters["first_us"] = s_FirstMicroseconds;
    state.counters["calls"] = static_cast<double>(set.definitions.size());
}
BENCHMARK(BM_RegisterAndResolveInternalCalls)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

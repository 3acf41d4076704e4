// Feeds arbitrary bytes to a behaviour's stored event fields through the managed binary read,
// plain and byte-swapped, then invokes each event. The stored calls the bytes describe (method
// names, modes, run states, fixed values, object type names) are built against one live target;
// those that fit nothing are skipped. A managed exception that leaves an invoke is an answer, not
// a fault; anything else the sanitizers see is.
//
// With VORUN_FUZZ_WRITE_CORPUS set to a folder, the target first writes its seed inputs there:
// behaviours whose events hold stored calls of every mode, written by the same transfer.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/ManagedRuntimeFuzz.h"
#include "Managed/EngineApi/core/CoreModuleStoredCalls.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Managed::FuzzEvents
{
using namespace Managed::VorunEngine::Events;

inline constexpr char kAssembly[] = "FuzzEventData.dll";

// What the stored calls can reach: one method for each way a call passes its argument.
struct Target : VorunEngine::Object
{
    static inline int32_t s_Calls = 0;

    void Ping() { ++s_Calls; }
    void Take(float) { ++s_Calls; }
    void Count(int32_t) { ++s_Calls; }
    void Say(TorvicString*) { ++s_Calls; }
    void Flag(bool) { ++s_Calls; }
    void Hold(VorunEngine::Object*) { ++s_Calls; }
    void Pair(float, float) { ++s_Calls; }
    void Letter(char16_t) { ++s_Calls; }
    int32_t Answer() { return ++s_Calls; }
};
TORVIC_CLASS(kAssembly, Target, VorunEngine::Object, "Fuzz", "Target", kTorvicTypePublic)
{
    Method<&Target::Ping>("Ping");
    Method<&Target::Take>("Take");
    Method<&Target::Count>("Count");
    Method<&Target::Say>("Say");
    Method<&Target::Flag>("Flag");
    Method<&Target::Hold>("Hold");
    Method<&Target::Pair>("Pair");
    Method<&Target::Letter>("Letter", kTorvicMethodPrivate);
    Method<&Target::Answer>("Answer");
}

// Owners declare their events as classes of their own over a closed event.
struct ValueEvent : VorunEventOf<float>
{
};
struct ToggleEvent : VorunEventOf<bool>
{
};
struct PairEvent : VorunEventOf<float, float>
{
};
TORVIC_CLASS(kAssembly, ValueEvent, VorunEventOf<float>, "Fuzz", "ValueEvent", kTorvicSerializableClass) {}
TORVIC_CLASS(kAssembly, ToggleEvent, VorunEventOf<bool>, "Fuzz", "ToggleEvent", kTorvicSerializableClass) {}
using FloatPairEvent = VorunEventOf<float, float>;
TORVIC_CLASS(kAssembly, PairEvent, FloatPairEvent, "Fuzz", "PairEvent", kTorvicSerializableClass) {}

struct EventScript : System::Object
{
    VorunEvent* onClick;
    ValueEvent* onValue;
    ToggleEvent* onToggle;
    PairEvent* onPair;
};
TORVIC_CLASS(kAssembly, EventScript, System::Object, "Fuzz", "EventScript", kTorvicSerializableClass)
{
    Field("onClick", &EventScript::onClick);
    Field("onValue", &EventScript::onValue);
    Field("onToggle", &EventScript::onToggle);
    Field("onPair", &EventScript::onPair);
}
} // namespace Managed::FuzzEvents

namespace
{
using namespace Managed::FuzzEvents;
using Bytes = std::vector<uint8_t>;
using Managed::VorunEngine::Events::StoredCall;
using Managed::VorunEngine::Events::StoredCallMode;
using Managed::VorunEngine::Events::VorunEventBase;

ScriptingClassPtr ScriptClass()
{
    return ScriptingClassFromName(torvic_image_loaded(kAssembly), "Fuzz", "EventScript");
}

// The runtime, a script manager that loads the engine's assemblies and this one, the script's
// cache and the live target; never torn down, as the process ends after the last input.
struct EventDataState
{
    MonoScriptCacheHandle cache;
    // Program data, which the collector scans: the target stays alive.
    Target* target = nullptr;

    EventDataState()
    {
        StartManagedFuzzRuntime("Managed/FuzzEventData.dll");
        FUZZ_CHECK(ScriptClass() != nullptr);
        cache = CreateMonoScriptCache(ScriptClass());
        FUZZ_CHECK(GetManagedTransferCommands(cache.get(), kManagedBinaryRead, nullptr) != nullptr);
        target = reinterpret_cast<Target*>(torvic_object_new(TorvicClassOf<Target>()));
        // Any non-null native pointer keeps the handle alive; the calls never read through it.
        target->m_CachedPtr = &target->m_CachedPtr;
    }
};

EventDataState& State()
{
    static EventDataState state;
    return state;
}

Bytes Write(EventScript* script)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    BinaryStreamWrite write(0);
    write.GetCachedWriter().InitWrite(blocks);
    RunManagedFieldTransfer(write, reinterpret_cast<ScriptingObjectPtr>(script), ScriptClass(), State().cache.get());
    write.GetCachedWriter().FinishWriting();
    Bytes bytes;
    const size_t size = blocks.GetWrittenSize();
    for (size_t block = 0; bytes.size() < size; ++block)
    {
        const uint8_t* start = static_cast<const uint8_t*>(blocks.GetCacheBlocks()[block]);
        bytes.insert(bytes.end(), start, start + std::min(BlockMemoryCacheWriter::kBlockSize, size - bytes.size()));
    }
    return bytes;
}

// The input in one block with room after it, as the reader's block source wants.
void Read(const Bytes& input, EventScript* script, bool swapped)
{
    constexpr size_t kBlockSize = 4096;
    std::vector<Bytes> storage;
    std::vector<uint8_t*> blocks;
    for (size_t offset = 0; offset <= input.size(); offset += kBlockSize)
    {
        Bytes& block = storage.emplace_back(kBlockSize, uint8_t{0});
        std::copy(input.begin() + static_cast<std::ptrdiff_t>(offset),
                  input.begin() + static_cast<std::ptrdiff_t>(std::min(input.size(), offset + kBlockSize)),
                  block.begin());
    }
    for (Bytes& block : storage)
        blocks.push_back(block.data());
    MemoryCacherReadBlocks cacher(blocks.data(), input.size(), kBlockSize);
    BinaryStreamRead read(0);
    read.GetCachedReader().InitRead(cacher, 0, input.size());
    auto* instance = reinterpret_cast<ScriptingObjectPtr>(script);
    if (swapped)
        RunManagedFieldTransferSwapped(read, instance, ScriptClass(), State().cache.get());
    else
        RunManagedFieldTransfer(read, instance, ScriptClass(), State().cache.get());
    read.GetCachedReader().EndRead();
}

template <class Event> Event* NewEvent()
{
    auto* event = reinterpret_cast<Event*>(torvic_object_new(TorvicClassOf<Event>()));
    FUZZ_CHECK(event != nullptr);
    event->Construct();
    return event;
}

// As the behaviour's constructor leaves it: every event made and empty.
EventScript* NewScript()
{
    auto* script = reinterpret_cast<EventScript*>(ScriptingObjectNew(ScriptClass()));
    FUZZ_CHECK(script != nullptr);
    script->onClick = NewEvent<VorunEvent>();
    script->onValue = NewEvent<ValueEvent>();
    script->onToggle = NewEvent<ToggleEvent>();
    script->onPair = NewEvent<PairEvent>();
    return script;
}

// Stored targets are scene references the bytes cannot make; calls without one get the live target.
void AimStoredCalls(VorunEventBase* event)
{
    if (event == nullptr || event->m_StoredCallGroup == nullptr || event->m_StoredCallGroup->m_StoredCalls == nullptr)
        return;
    auto* calls = event->m_StoredCallGroup->m_StoredCalls;
    for (int32_t i = 0; i < calls->get_Count(); ++i)
        if (StoredCall* call = calls->get_Item(i); call != nullptr && call->m_TargetObject == nullptr)
            call->m_TargetObject = State().target;
}

// Exceptions are the events' answers to data that does not fit (a method that does not bind).
void InvokeCaught(const std::function<void()>& invoke)
{
    try
    {
        invoke();
    }
    catch (const TorvicManagedException&)
    {
    }
}

void InvokeAll(EventScript* script)
{
    for (VorunEventBase* event :
         {static_cast<VorunEventBase*>(script->onClick), static_cast<VorunEventBase*>(script->onValue),
          static_cast<VorunEventBase*>(script->onToggle), static_cast<VorunEventBase*>(script->onPair)})
        AimStoredCalls(event);
    // Twice: the second invoke runs the calls the first one built, or retries a failed build.
    for (int round = 0; round < 2; ++round)
    {
        if (script->onClick != nullptr)
            InvokeCaught([&] { script->onClick->Invoke(); });
        if (script->onValue != nullptr)
            InvokeCaught([&] { script->onValue->Invoke(0.5f); });
        if (script->onToggle != nullptr)
            InvokeCaught([&] { script->onToggle->Invoke(true); });
        if (script->onPair != nullptr)
            InvokeCaught([&] { script->onPair->Invoke(1.0f, 2.0f); });
    }
}

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

StoredCall* Stored(const char* method, StoredCallMode mode, int32_t runState = 2)
{
    auto* call = reinterpret_cast<StoredCall*>(torvic_object_new(TorvicClassOf<StoredCall>()));
    FUZZ_CHECK(call != nullptr);
    call->Construct();
    call->m_FunctionName = Text(method);
    call->m_CallMode = mode;
    call->m_RunState = runState;
    return call;
}

void Add(VorunEventBase* event, StoredCall* call) { event->m_StoredCallGroup->m_StoredCalls->Add(call); }

// The seeds: a default behaviour, and behaviours whose events hold calls of every mode.
void WriteCorpus(const char* folder)
{
    struct Seed
    {
        const char* name;
        void (*fill)(EventScript* script);
    };
    const Seed seeds[] = {
        {"default", [](EventScript*) {}},
        {"every-mode",
         [](EventScript* s)
         {
             Add(s->onValue, Stored("Take", StoredCallMode::FromEvent));
             Add(s->onValue, Stored("Ping", StoredCallMode::NoArgument));
             StoredCall* object = Stored("Hold", StoredCallMode::FixedObject);
             object->m_FixedArguments->m_ObjectValueTypeName = Text("VorunEngine.Object, VorunEngine");
             Add(s->onValue, object);
             StoredCall* count = Stored("Count", StoredCallMode::FixedInt);
             count->m_FixedArguments->m_IntValue = 3;
             Add(s->onValue, count);
             StoredCall* take = Stored("Take", StoredCallMode::FixedFloat);
             take->m_FixedArguments->m_FloatValue = 2;
             Add(s->onValue, take);
             StoredCall* say = Stored("Say", StoredCallMode::FixedString);
             say->m_FixedArguments->m_StringValue = Text("hello");
             Add(s->onValue, say);
             StoredCall* flag = Stored("Flag", StoredCallMode::FixedBool);
             flag->m_FixedArguments->m_BoolValue = true;
             Add(s->onValue, flag);
         }},
        {"skipped-entries",
         [](EventScript* s)
         {
             Add(s->onClick, Stored("Ping", StoredCallMode::NoArgument, 0));
             Add(s->onClick, Stored("Ping", static_cast<StoredCallMode>(7)));
             Add(s->onClick, Stored("Ping", static_cast<StoredCallMode>(-1)));
             Add(s->onClick, Stored("", StoredCallMode::NoArgument));
             Add(s->onClick, Stored("Missing", StoredCallMode::NoArgument));
             Add(s->onClick, Stored("Ping", StoredCallMode::NoArgument, 1));
         }},
        {"wider-events",
         [](EventScript* s)
         {
             Add(s->onPair, Stored("Pair", StoredCallMode::FromEvent));
             Add(s->onToggle, Stored("Flag", StoredCallMode::FromEvent));
             // Letter is private and takes a character, which has no fixed-argument call.
             StoredCall* letter = Stored("Letter", StoredCallMode::FixedObject);
             letter->m_FixedArguments->m_ObjectValueTypeName = Text("System.Char");
             Add(s->onToggle, letter);
             // Answer returns a value: the build raises, and is retried on every invoke.
             Add(s->onClick, Stored("Answer", StoredCallMode::FromEvent));
         }},
    };
    for (const Seed& seed : seeds)
    {
        EventScript* script = NewScript();
        seed.fill(script);
        const Bytes bytes = Write(script);
        const std::string path = std::string(folder) + "/" + seed.name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        FUZZ_CHECK(file != nullptr);
        FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
        std::fclose(file);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    State();
    if (const char* folder = std::getenv("VORUN_FUZZ_WRITE_CORPUS"))
        WriteCorpus(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes input(data, data + size);
    for (bool swapped : {false, true})
    {
        EventScript* script = NewScript();
        Read(input, script, swapped);
        InvokeAll(script);
    }
    return 0;
}

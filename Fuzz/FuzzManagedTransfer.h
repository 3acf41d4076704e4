#pragma once
// Set-up and byte helpers shared by the targets that read script instances through the script
// manager's managed transfer.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/CoreModuleClassDeclarations.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace FuzzManaged
{
using Bytes = std::vector<uint8_t>;

inline bool SwallowConsole(int32_t, const char*, va_list) { return false; }

// The runtime and a script manager that loads the engine's assemblies and the target's own
// (its path under the data folder, such as "Managed/FuzzEventData.dll"); never torn down, as the
// process ends after the last input.
inline MonoManager* StartScripting(const char* assemblyPath)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    torvic_init("TORVIC Root Domain", "unused_application_configuration");
    ScriptingThreadAttach(ScriptingDomainGet());
    DeclareMissingCoreModuleClasses();
    GetCoreScriptingClasses();
    InitCoreScriptingClasses();
    FUZZ_CHECK(InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr));
    auto* manager = static_cast<MonoManager*>(
        Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"),
                                       EngineString(assemblyPath)};
    dynamic_array<int32_t> types;
    for (int32_t type : {0, 2, 0})
        types.push_back(type);
    manager->SetAssemblies(std::move(names), std::move(types));
    manager->OnCreatedOrLoaded(0);
    // The manager's load sequence created the tables; free them before the table array itself
    // goes, so that the leak check at exit finds nothing lost.
    std::atexit(&DestroyManagedTransferHandlerTables);
    return manager;
}

inline Bytes WriteFields(ScriptingObjectPtr instance, ScriptingClassPtr klass, MonoScriptCache* cache)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    BinaryStreamWrite write(0);
    write.GetCachedWriter().InitWrite(blocks);
    RunManagedFieldTransfer(write, instance, klass, cache);
    write.GetCachedWriter().FinishWriting();
    Bytes bytes(blocks.GetWrittenSize());
    for (size_t offset = 0; offset < bytes.size(); offset += BlockMemoryCacheWriter::kBlockSize)
        std::memcpy(bytes.data() + offset, blocks.GetCacheBlocks()[offset / BlockMemoryCacheWriter::kBlockSize],
                    std::min(BlockMemoryCacheWriter::kBlockSize, bytes.size() - offset));
    return bytes;
}

// The bytes in small blocks, so that reads cross them.
struct BlockSource
{
    static constexpr size_t kBlockSize = 64;
    Bytes padded;
    std::vector<uint8_t*> blocks;
    MemoryCacherReadBlocks cacher;

    explicit BlockSource(const Bytes& bytes)
        : padded(Padded(bytes)), blocks(BlocksOf(padded)), cacher(blocks.data(), bytes.size(), kBlockSize)
    {
    }
    static Bytes Padded(const Bytes& bytes)
    {
        Bytes padded(bytes);
        padded.resize(bytes.size() + kBlockSize);
        return padded;
    }
    static std::vector<uint8_t*> BlocksOf(Bytes& padded)
    {
        std::vector<uint8_t*> blocks;
        for (size_t offset = 0; offset < padded.size(); offset += kBlockSize)
            blocks.push_back(padded.data() + offset);
        return blocks;
    }
};

// Returns whether the read failed.
inline bool ReadFields(const Bytes& bytes, ScriptingObjectPtr instance, ScriptingClassPtr klass, MonoScriptCache* cache,
                       bool swapped)
{
    BlockSource source(bytes);
    BinaryStreamRead read(0);
    read.GetCachedReader().InitRead(source.cacher, 0, bytes.size());
    if (swapped)
        RunManagedFieldTransferSwapped(read, instance, klass, cache);
    else
        RunManagedFieldTransfer(read, instance, klass, cache);
    const bool failed = read.HasFailed();
    read.GetCachedReader().EndRead();
    return failed;
}
} // namespace FuzzManaged

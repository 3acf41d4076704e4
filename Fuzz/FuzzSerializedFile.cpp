// Opening a serialized file from arbitrary bytes and reading each of its objects into a live
// object, through the binary stream read or, where the stored layout differs, the checked read.
// Asset bundles are read into a bundle object, whose lookups then run over what was read. Script
// assets and script behaviours are read into objects of their own classes, under the file's
// identities, so that a behaviour's "m_Script" finds the script read before it and its managed
// fields are read into an instance of the test script class; each behaviour read is then written
// back and its type tree built (a read leaves the behaviour in a writable state).
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Misc/AssetBundle/AssetBundle.h"
#include "Runtime/Misc/AssetBundle/AssetBundleInterfaceImpl.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Mono/BehaviourTestScripts.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TestSupport/ScriptManagerTestSetup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedTestAsset.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

std::string g_Path;
SerializedTestAsset* g_Object = nullptr;
AssetBundle* g_Bundle = nullptr;
PreloadData* g_Preload = nullptr;
MonoManager* g_ScriptManager = nullptr;
constexpr size_t kMaxObjectsRead = 64;
// Lookups by name may each find every entry: a bound keeps an input's work small.
constexpr size_t kMaxBundleKeysLookedUp = 64;

void RemoveInputFile() { std::remove(g_Path.c_str()); }

// Every lookup over every key, bare name and file name that the bundle holds.
void RunBundleLookups(AssetBundle& bundle)
{
    dynamic_array<InstanceID> out(kMemTempAlloc);
    AssetBundleInterfaceImpl& bundles = GetAssetBundleInterfaceImpl();
    size_t keys = 0;
    for (const auto& [key, info] : bundle.m_Container)
    {
        if (++keys > kMaxBundleKeysLookedUp)
            break;
        const EngineString fileName = PathLastComponent(key);
        for (const EngineString& path : {key, fileName, PathWithoutExtension(fileName)})
        {
            bundles.CollectPreloadForPath(&bundle, path, out);
            out.clear();
        }
        bundle.CollectPreloadForInstanceID(info.asset, out);
        out.clear();
    }
    bundle.AppendPreloadSlice(bundle.m_MainAsset, out);
    EngineString hash;
    for (const auto& entry : bundle.m_SceneHashes)
        bundle.GetSceneHash(entry.key, hash);
    std::vector<ConstantString> dependencies = bundle.m_Dependencies;
    for (InstanceID id : bundle.m_PreloadTable)
        out.push_back(id);
    bundles.CollectPreloadDependencies(dependencies, out, false);
}
// What the loader asks of a preload list: its assets' ids and its dependencies.
void RunPreloadLookups(PreloadData& preload)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    preload.GetAssetInstanceIDs(ids);
    for (const EngineString& dependency : preload.GetDependencies())
        PathLastComponent(dependency);
}

// Its destruction frees the managed-field handler tables its load sequence made.
void StopScriptManager() { DestroySingleObject(g_ScriptManager); }

// The managed runtime and a script manager that knows the test scripts' assembly; the manager is
// destroyed at exit, the runtime is left to the process end.
void StartScripting()
{
    StartScriptingDomainForTests();
    LoggingScriptClass("LoggingScript");
    LoggingScriptClass("SecondScript");
    g_ScriptManager = CreateLoadedScriptManager(kBehaviourTestAssembly);
    FUZZ_CHECK(g_ScriptManager != nullptr);
    std::atexit(&StopScriptManager);
}

bool ReadsIntoItsOwnClass(const RuntimeType* type)
{
    return type == MonoScript::GetClassType() || type == MonoBehaviour::GetClassType();
}

void WriteBack(MonoBehaviour& behaviour)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    BinaryStreamWrite write(0);
    write.GetCachedWriter().InitWrite(cache);
    TransferObjectRoot(behaviour, write);
    write.GetCachedWriter().FinishWriting();
    TypeTree tree(kMemTempAlloc);
    BuildTypeTreeForObject(behaviour, tree, 0);
}

void ReadObjects(SerializedFile& file, PersistentManager& manager)
{
    const size_t count = std::min(file.GetObjects().size(), kMaxObjectsRead);
    std::vector<Object*> produced;
    for (size_t i = 0; i < count; ++i)
    {
        const int64_t localID = file.GetObjects()[i].localID;
        const RuntimeType* type = file.ClassOfObject(localID);
        Object* target = g_Object;
        if (type == AssetBundle::GetClassType())
            target = g_Bundle;
        else if (type == PreloadData::GetClassType())
            target = g_Preload;
        else if (ReadsIntoItsOwnClass(type))
        {
            const InstanceID id = manager.InstanceIDForPathAndLocalID(g_Path.c_str(), localID);
            // A file may list one local id twice; the second read goes into the test asset.
            if (LookUpRegistered(id) == nullptr)
            {
                target = Object::Produce(nullptr, type, id, kMemBaseObject, kCreateObjectDefault);
                produced.push_back(target);
            }
        }
        const TypeTree* tree = nullptr;
        bool converted = false;
        file.ReadObjectData(localID, 1, false, &tree, &converted, *target);
        if (target == g_Bundle)
            RunBundleLookups(*g_Bundle);
        else if (target == g_Preload)
            RunPreloadLookups(*g_Preload);
        else if (target != g_Object)
            target->OnCreatedOrLoadedOnLoadingThread();
    }
    for (Object* object : produced)
        if (object->Is(MonoBehaviour::GetClassType()))
            WriteBack(*static_cast<MonoBehaviour*>(object));
    // Behaviours before the scripts they hold.
    std::stable_partition(produced.begin(), produced.end(),
                          [](Object* object) { return object->Is(MonoBehaviour::GetClassType()); });
    for (Object* object : produced)
        DestroySingleObject(object);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            REGISTER_CLASS(SerializedTestAsset);
            REGISTER_CLASS(AssetBundle);
            RegisterMonoScriptClass(registry);
            RegisterMonoBehaviourClass(registry);
        });
    CreateAsyncReadManager();
    StartScripting();
    g_Path = "/tmp/vorun-fuzz-serialized-" + std::to_string(getpid());
    std::atexit(&RemoveInputFile);
    g_Object = static_cast<SerializedTestAsset*>(
        Object::Produce(nullptr, SerializedTestAsset::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    g_Bundle = static_cast<AssetBundle*>(
        Object::Produce(nullptr, AssetBundle::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    g_Preload = static_cast<PreloadData*>(
        Object::Produce(nullptr, PreloadData::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(g_Path.c_str(), "wb");
    if (out == nullptr)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    // A fresh manager per input: the identities of one file do not pile up over a run.
    CreatePersistentManager();
    PersistentManager& manager = *GetPersistentManager();
    manager.SetReadFileIndex(manager.PathNameToFileIndex(g_Path.c_str(), true));
    SerializedFile* file = VORUN_NEW(SerializedFile, kMemSerialization)(MemLabelId(kMemSerialization));
    if (file->Open(g_Path.c_str(), ResourceImageSet(), 7168, 0, 0) == SerializedFile::kOpenSucceeded)
    {
        ReadObjects(*file, manager);
        const size_t count = std::min(file->GetObjects().size(), kMaxObjectsRead);
        for (size_t i = 0; i < count; ++i)
            file->ClassOfObject(file->GetObjects()[i].localID);
    }
    file->Release();
    manager.SetReadFileIndex(-1);
    DestroyPersistentManager();
    return 0;
}

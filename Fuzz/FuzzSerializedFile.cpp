// Opening a serialized file from arbitrary bytes and reading each of its objects into a live
// object, through the binary stream read or, where the stored layout differs, the checked read.
// Asset bundles are read into a bundle object, whose lookups then run over what was read.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleInterfaceImpl.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedTestAsset.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/PathNameUtility.h"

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
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeStartup();
    SetConsoleCallback(&SwallowConsole);
    TypeRegistry& registry = GetTypeRegistry();
    RegisterAllClasses(registry);
    REGISTER_CLASS(SerializedTestAsset);
    REGISTER_CLASS(AssetBundle);
    registry.Initialize();
    CreateAsyncReadManager();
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

    SerializedFile* file = VORUN_NEW(SerializedFile, kMemSerialization)(MemLabelId(kMemSerialization));
    if (file->Open(g_Path.c_str(), ResourceImageSet(), 7168, 0, 0) == SerializedFile::kOpenSucceeded)
    {
        const size_t count = std::min(file->GetObjects().size(), kMaxObjectsRead);
        for (size_t i = 0; i < count; ++i)
        {
            const TypeTree* tree = nullptr;
            bool converted = false;
            const int64_t localID = file->GetObjects()[i].localID;
            if (file->ClassOfObject(localID) == AssetBundle::GetClassType())
            {
                file->ReadObjectData(localID, 1, false, &tree, &converted, *g_Bundle);
                RunBundleLookups(*g_Bundle);
            }
            else if (file->ClassOfObject(localID) == PreloadData::GetClassType())
            {
                file->ReadObjectData(localID, 1, false, &tree, &converted, *g_Preload);
                RunPreloadLookups(*g_Preload);
            }
            else
                file->ReadObjectData(localID, 1, false, &tree, &converted, *g_Object);
        }
        for (size_t i = 0; i < count; ++i)
        {
            int64_t localID = file->GetObjects()[i].localID;
            file->ClassOfObject(localID);
        }
    }
    file->Release();
    return 0;
}

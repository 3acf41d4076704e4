#pragma once
// The asset-bundle module as the rest of the engine reaches it (GetIAssetBundle): whether an
// object is a bundle, the preload lists of bundle assets and scenes, and the files that hold a
// scene inside a mounted bundle archive. Any thread may call it.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/EngineString.h"

#include <vector>

class Object;
struct RuntimeType;

class IAssetBundle
{
  public:
    virtual ~IAssetBundle() = default;

    // The prefix of paths inside mounted bundle archives.
    virtual const char* GetArchivePrefix() = 0;
    // A scene name or path to the scene's path and its two archive files; false unless a
    // registered bundle with a readable source archive holds the scene.
    virtual bool GetSceneFiles(const EngineString& scene, EngineString& scenePath, EngineString& sceneFile,
                               EngineString& sharedAssetsFile) = 0;
    // Adds the preload lists of ids that the named bundles (and theirs, in turn) hold; the
    // list comes back in ascending order without repeats.
    virtual void CollectPreloadDependencies(const std::vector<ConstantString>& dependencies,
                                            dynamic_array<InstanceID>& ids, bool scriptsOnly) = 0;
    // The objects that bundles being loaded keep alive, in ascending order.
    virtual void CollectLoadedBundleObjects(dynamic_array<InstanceID>& out) = 0;
    // Exactly the AssetBundle class; derived classes do not count.
    virtual bool IsAssetBundleType(const RuntimeType* type) = 0;
    // The preload slices of every container entry the path finds in the bundle object.
    virtual bool CollectPreloadForPath(Object* object, const EngineString& path, dynamic_array<InstanceID>& out) = 0;
};

#pragma once
// The asset-bundle module's one implementation of IAssetBundle. It has no state of its own: the
// queries search the bundle manager and the bundle objects they are given.
#include "Runtime/Misc/AssetBundle/IAssetBundle.h"

class AssetBundleInterfaceImpl : public IAssetBundle
{
  public:
    const char* GetArchivePrefix() override { return "archive:/"; }
    bool GetSceneFiles(const EngineString& scene, EngineString& scenePath, EngineString& sceneFile,
                       EngineString& sharedAssetsFile) override;
    void CollectPreloadDependencies(const std::vector<ConstantString>& dependencies, dynamic_array<InstanceID>& ids,
                                    bool scriptsOnly) override;
    void CollectLoadedBundleObjects(dynamic_array<InstanceID>& out) override;
    bool IsAssetBundleType(const RuntimeType* type) override;
    bool CollectPreloadForPath(Object* object, const EngineString& path, dynamic_array<InstanceID>& out) override;
};

// The static instance the module installs.
AssetBundleInterfaceImpl& GetAssetBundleInterfaceImpl();

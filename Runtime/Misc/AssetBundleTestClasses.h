#pragma once
// Test-only: a class derived from AssetBundle, and the registration of the classes the
// asset-bundle tests produce (done once per test executable, before the first test).
#include "Runtime/Misc/AssetBundle.h"

class DerivedAssetBundle : public AssetBundle
{
    DECLARE_OBJECT_CLASS(DerivedAssetBundle)
  public:
    explicit DerivedAssetBundle(MemLabelId label) : AssetBundle(label) {}
    ~DerivedAssetBundle() override = default;
};

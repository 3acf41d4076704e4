#pragma once
// A list of shader variants (a shader, a light mode, a keyword set) to make ready before they are
// needed: warming up applies each listed pass variant once and draws one invisible triangle with
// it, so that the device creates its programs and states. The graphics settings warm up their
// preloaded collections before the first scene. Made in code only: no stored form, no persistent
// type id. Main thread.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>
#include <map>
#include <vector>

class ShaderVariantCollection : public NamedObject
{
    DECLARE_OBJECT_CLASS(ShaderVariantCollection)
  public:
    ShaderVariantCollection(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    struct VariantEntry
    {
        ShaderKeywordSet keywords;
        // The light-mode index 0 ... 14 of the passes to warm up.
        int32_t passType = 0;
    };

    void AddVariant(InstanceID shader, const VariantEntry& entry) { m_Shaders[shader].push_back(entry); }
    bool IsWarmedUp() const { return m_IsWarmedUp; }
    // Once per collection.
    void WarmUp();

  private:
    std::map<InstanceID, std::vector<VariantEntry>> m_Shaders;
    bool m_IsWarmedUp = false;
};

#pragma once
// The older keys of a script class's stored fields: the names its fields' FormerlySerializedAs
// attributes give, by record type (the simple class name, "MonoBehaviour" for the script's own
// fields) and current field name, for the script's class, its bases below the engine's behaviour
// and the records and list elements its fields hold. A description may name a field by one of
// them; the data is written under the current name.
#include "Platform/Torvic/TorvicApi.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class FormerFieldNames
{
  public:
    // Collects the names of the script class (main thread; the runtime is started).
    void AddScriptClass(TorvicClass* script, TorvicClass* behaviourBase);
    // The older keys of the field, or null.
    const std::vector<std::string>* Find(const char* recordType, const char* fieldName) const;

  private:
    void AddFields(const TorvicClass* klass, const std::string& recordType, std::set<const TorvicClass*>& visited);

    std::map<std::pair<std::string, std::string>, std::vector<std::string>> m_Names;
};

#pragma once
// Shaders by name: the global manager ScriptMapper (context slot 4) keeps every shader of the
// build with its name and answers look-ups, with the table of old shader names. Main thread;
// look-ups resolve references lazily and may load a shader.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"

#include <map>
#include <string>
#include <vector>

class Shader;

// Each shader with its name; the reverse index from name to shaders is rebuilt after every read.
class NameToObjectMap
{
  public:
    void Add(InstanceID shader, const EngineString& name);
    // The candidate rule of the name index: a later visible shader replaces an earlier one; a
    // shader with the hide flags 61 replaces no candidate.
    Shader* Find(const EngineString& name) const;
    void RebuildIndex();

    // Ordered by instance id; the first entry of a shader stays.
    std::map<InstanceID, EngineString> m_ObjectToName;

  private:
    std::multimap<std::string, InstanceID> m_NameIndex;
};

class ScriptMapper : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ScriptMapper)
  public:
    static constexpr PersistentTypeID kClassID = 94;

    ScriptMapper(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    ~ScriptMapper() override = default;
    DECLARE_TRANSFER_FIELDS();

    Shader* FindShader(const EngineString& name);
    NameToObjectMap& GetShaders() { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }

  private:
    template <typename Transfer> friend void TransferScriptMapperLayout(ScriptMapper& mapper, Transfer& transfer);

    bool m_PreloadShaders = false;
    NameToObjectMap m_Shaders;
};

ScriptMapper* GetScriptMapper();

// The current name of an old shader name, or null.
const char* GetUpdatedShaderName(const EngineString& name);

// The shader a use-pass, fallback or dependency names: with searchDependencies, among the list
// only; else through the registry, appending the found shader to the list once. The shader is
// parsed before it is answered.
Shader* FindShaderForReference(const EngineString& name, std::vector<InstanceID>& dependencies,
                               bool searchDependencies);

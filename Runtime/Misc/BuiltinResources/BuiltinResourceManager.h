#pragma once
// The engine assets every project may use without importing them (error and clear shaders, the
// default font, primitive meshes, GUI skin textures ...), resolved by class and name to objects of
// the built-in resource file, loaded on first use. One per process; main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class Object;
struct RuntimeType;

class BuiltinResourceManager
{
  public:
    struct Resource
    {
        const char* name;
        // Null for a class this engine does not register; such an entry never resolves.
        const RuntimeType* type;
        int64_t localFileID;
        InstanceID instanceID;
    };

    // The object of exactly that class and name, loading it when needed; null, with an error
    // logged, when it is missing or of another class. Before registration only "Soft.psd" is
    // looked up; other names give null silently.
    Object* GetResource(const RuntimeType* type, const char* name);
    // The entry's instance id, or 0; names match byte for byte and the class exactly.
    InstanceID FindInstanceID(const RuntimeType* type, const char* name) const;

    const dynamic_array<Resource>& GetResources() const { return m_Resources; }
    bool IsRegistered() const { return m_Registered; }

  private:
    friend void RegisterBuiltinResources(BuiltinResourceManager& manager);
    friend void DestroyBuiltinResources(BuiltinResourceManager& manager);

    dynamic_array<Resource> m_Resources{MemLabelId(kMemResource)};
    EngineString m_ResourceFile;
    bool m_Registered = false;
};

BuiltinResourceManager& GetBuiltinResourceManager();
// The persistent manager's remaps of the built-in resource files into the player's bundle.
void RegisterBuiltinResourceFiles(const EngineString& bundlePath);
// Fills the table and sorts it by name, then class; at graphics start-up.
void RegisterBuiltinResources(BuiltinResourceManager& manager);
// Destroys the loaded built-in objects and empties the table; the registered flag stays.
void DestroyBuiltinResources(BuiltinResourceManager& manager);

// VorunEngine.Resources::GetBuiltinResource: raises System.ArgumentException "Invalid path" for
// an empty name; the wrapper of the resource when its class is the requested one or derives
// from it, else null.
ScriptingObjectPtr GetBuiltinResource(ScriptingObjectPtr systemType, ScriptingStringPtr name);

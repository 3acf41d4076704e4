#pragma once
// One Reset default per class: the object produced through the type registry, reset, its type
// tree built by TypeTreeBuilder and its fields written by the binary stream write. The object
// itself is destroyed again; every described object of the class starts from these bytes. A
// script behaviour has one default per script class.
// Main thread (objects are created and destroyed).
#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tools/DataWriter/FormerFieldNames.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ClassPrototype
{
    const RuntimeType* type = nullptr;
    TypeTree tree;
    std::vector<uint8_t> defaults;
    // Script behaviours: the older keys of the script's fields.
    FormerFieldNames formerNames;
};

class ClassPrototypes
{
  public:
    ClassPrototypes() = default;
    // Test option: the classes named are written as data of the given former version (the
    // version of their type tree's root), for readers that convert old data.
    explicit ClassPrototypes(std::map<std::string, uint16_t> storedVersions)
        : m_StoredVersions(std::move(storedVersions))
    {
    }

    // Null with "no such class "NAME"" or "NAME is abstract" for a class that cannot be made.
    const ClassPrototype* Find(const std::string& className, std::string& error);
    const ClassPrototype* Find(const RuntimeType& type, std::string& error);
    // A script behaviour of the class: the engine's behaviour bound to a new instance of it (its
    // constructor run), so that the tree and the defaults hold the script's stored fields too.
    const ClassPrototype* FindScript(ScriptingClassPtr scriptClass, std::string& error);

  private:
    std::map<std::string, uint16_t> m_StoredVersions;
    // Node-based: the file writers keep pointers to the trees.
    std::map<const RuntimeType*, std::unique_ptr<ClassPrototype>> m_Prototypes;
    std::map<ScriptingClassPtr, std::unique_ptr<ClassPrototype>> m_ScriptPrototypes;
};

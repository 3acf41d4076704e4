#pragma once
// One Reset default per class: the object produced through the type registry, reset, its type
// tree built by TypeTreeBuilder and its fields written by the binary stream write. The object
// itself is destroyed again; every described object of the class starts from these bytes.
// Main thread (objects are created and destroyed).
#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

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

  private:
    std::map<std::string, uint16_t> m_StoredVersions;
    // Node-based: the file writers keep pointers to the trees.
    std::map<const RuntimeType*, std::unique_ptr<ClassPrototype>> m_Prototypes;
};

#pragma once
// The framework bundle the shell opens at start-up; `classNamed:` resolves the descriptor
// classes by name. A class is a factory of new descriptors of its kind; names the bundle does
// not know give nil.
#include "Platform/Metal/MetalObject.h"

#include <string>
#include <vector>

// The descriptor classes the bundle holds, in the order the Metal device looks them up.
extern const char* const kMetalDescriptorClassNames[19];

class MetalClass : public MetalObject
{
  public:
    explicit MetalClass(std::string name) : m_Name(std::move(name)) {}
    const std::string& name() const { return m_Name; }
    // A new object of the class (+1), or nil for classes the stand-in only names.
    MetalRef<MetalObject> New() const;

  private:
    std::string m_Name;
};

class MetalFrameworkBundle : public MetalObject
{
  public:
    // Nil for any path but the Metal framework's.
    static MetalRef<MetalFrameworkBundle> bundleWithPath(const std::string& path);

    const std::string& bundlePath() const { return m_Path; }
    // Borrowed; the bundle keeps its classes.
    MetalClass* classNamed(const std::string& name);

  private:
    explicit MetalFrameworkBundle(std::string path) : m_Path(std::move(path)) {}

    std::string m_Path;
    std::vector<MetalRef<MetalClass>> m_Classes;
};

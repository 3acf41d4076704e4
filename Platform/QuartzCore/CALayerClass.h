#pragma once
// The framework's layer classes as the runtime names them: a view's class says which one backs
// its views. The framework's bundle, opened by its path, finds a class by its name; lookups are
// counted, as each one searches the bundle's class table. Main thread.
#include <cstdint>
#include <string>

class CALayerClass
{
  public:
    explicit constexpr CALayerClass(const char* name) : m_Name(name) {}
    CALayerClass(const CALayerClass&) = delete;
    CALayerClass& operator=(const CALayerClass&) = delete;

    const char* name() const { return m_Name; }

  private:
    const char* m_Name;
};

// The classes a caller links against directly (one object each for the process).
const CALayerClass* CALayerBaseClass();
const CALayerClass* CAEAGLLayerClass();

inline constexpr const char* kQuartzCoreFrameworkPath = "/System/Library/Frameworks/QuartzCore.framework";

class QuartzCoreFrameworkBundle
{
  public:
    // Borrowed and process-wide; null for any path but kQuartzCoreFrameworkPath.
    static QuartzCoreFrameworkBundle* bundleWithPath(const std::string& path);

    // "CALayer", "CAEAGLLayer" or "CAMetalLayer"; null for a name the framework does not hold.
    const CALayerClass* classNamed(const std::string& name);
    // Lookups by name since the process started.
    int64_t LookupCount() const { return m_Lookups; }

  private:
    QuartzCoreFrameworkBundle() = default;

    int64_t m_Lookups = 0;
};

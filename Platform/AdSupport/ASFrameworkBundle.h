#pragma once
// The advertising framework's bundle at its system path, which the shell opens by path at run
// time and asks for the identifier manager's class by name, so that the application does not
// link the framework. This host's framework is our own layer and is there unless a test takes it
// away. Main thread.
#include <memory>
#include <string>

inline constexpr const char* kAdSupportFrameworkPath = "/System/Library/Frameworks/AdSupport.framework";

class ASFrameworkBundle
{
  public:
    // Null for any other path, and while the framework is not installed.
    static std::unique_ptr<ASFrameworkBundle> BundleWithPath(const std::string& path);
    bool Load();
    // Whether the loaded bundle holds the class: "ASIdentifierManager" only.
    bool HasClassNamed(const std::string& name) const;

    // Test support: the framework is installed until a test removes it.
    static void SetInstalledForTesting(bool installed);

  private:
    ASFrameworkBundle() = default;
    bool m_Loaded = false;
};

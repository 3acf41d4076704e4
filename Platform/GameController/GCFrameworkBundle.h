#pragma once
// The game-controller framework's bundle at its system path, which the shell opens by path at
// run time and asks for the controller class by name. This host's framework is our own layer
// and is there unless a test takes it away. Main thread.
#include <memory>
#include <string>

inline constexpr const char* kGameControllerFrameworkPath = "/System/Library/Frameworks/GameController.framework";

class GCFrameworkBundle
{
  public:
    // Null for any other path, and while the framework is not installed.
    static std::unique_ptr<GCFrameworkBundle> BundleWithPath(const std::string& path);
    bool Load();
    // Whether the loaded bundle holds the class: "GCController" only.
    bool HasClassNamed(const std::string& name) const;

    // Test support: the framework is installed until a test removes it.
    static void SetInstalledForTesting(bool installed);

  private:
    GCFrameworkBundle() = default;
    bool m_Loaded = false;
};

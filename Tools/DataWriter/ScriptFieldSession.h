#pragma once
// The managed-field transfer for the script behaviours the writer writes. When no script manager
// runs (its transfer back-ends are not installed), the session is a script manager of the
// writer's own over the engine's assemblies and the script assemblies given, whose load sequence
// creates the transfer's handler tables; it is destroyed with the session. Main thread.
#include <memory>
#include <string>
#include <vector>

class MonoManager;

class ScriptFieldSession
{
  public:
    explicit ScriptFieldSession(const std::vector<std::string>& scriptAssemblies);
    ~ScriptFieldSession();
    ScriptFieldSession(const ScriptFieldSession&) = delete;
    ScriptFieldSession& operator=(const ScriptFieldSession&) = delete;

  private:
    MonoManager* m_Manager = nullptr;
};

#pragma once
// Test-only: the behaviour fixture with every binding registered and managed classes for the
// engine's GameObject and Transform, and a helper that runs an internal call as compiled managed
// code does, resolved by its full signature.
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Export/InternalCallTestSupport.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"

#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>

class BindingTest : public MonoBehaviourTest
{
  protected:
    void SetUp() override;

    // An active game object with a Transform, optionally parented (keeping local values).
    GameObject& MakeChild(const char* name, GameObject* parent, bool active = true);
    static ScriptingObjectPtr Wrapper(Object& object);
    // Managed VorunEngine classes the script API does not bring yet, declared as plain objects in
    // the core module (those already there are kept); the native classes are mapped again.
    void DeclareCoreModuleClasses(std::initializer_list<const char*> names);
};

// The composition string scripts read: the text given here, else (when empty, as each test starts)
// the engine's. A managed call binds its function once per process, so every test reads through
// this one stand-in and a test of the engine's call still reaches it.
void SetTestCompositionString(const std::u16string& text);

// "Game.IMarked", implemented by the script class "MarkedScript" and (the fixture adds it) by the
// managed Transform;
// "DerivedScript" derives from "LoggingScript".
ScriptingClassPtr MarkedInterface();
ScriptingClassPtr MarkedScriptClass();
ScriptingClassPtr DerivedScriptClass();
// "Game.SettingsAsset", a scriptable object class.
ScriptingClassPtr SettingsAssetClass();

// Runs the body as a managed method; the managed exception that left it, or null.
ScriptingObjectPtr RaisedBy(std::function<void()> body);
std::string MessageOf(ScriptingObjectPtr exception);
std::string ClassNameOf(ScriptingObjectPtr exception);
ScriptingObjectPtr SystemTypeOf(ScriptingClassPtr klass);

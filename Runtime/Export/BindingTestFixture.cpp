/*
 * Prepares the managed side for binding tests: it defines the script classes, maps native classes
 * to managed ones, registers the internal calls and puts a replacement in front of one of them.
 * SetUp runs for each test while the classes may still be there from an earlier one, so the
 * functions that define a class look it up first and return the one they find.
 */
#include "Runtime/Export/BindingTestFixture.h"

#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// Transforms carry the marker interface that the interface queries of these tests look for.
void DeclareEngineClasses()
{
    TorvicClassBuilderBase(TorvicClassOf<Managed::VorunEngine::Transform>()).AddInterface(MarkedInterface());
}

constexpr const char* kCompositionCall = "VorunEngine.Input::get_compositionString";
std::u16string g_TestComposition;
using CompositionFunction = ScriptingStringPtr (*)();
// The engine's own function, saved by StandInComposition; null as long as none has been found.
CompositionFunction g_EngineComposition = nullptr;

// With the test text "ab" this returns a new string of two UTF-16 units. With no text it forwards
// to the engine's function, and if there is none either, it returns an empty string.
ScriptingStringPtr TestOrEngineComposition()
{
    if (!g_TestComposition.empty() || g_EngineComposition == nullptr)
        return reinterpret_cast<ScriptingStringPtr>(
            torvic_string_new_utf16(g_TestComposition.data(), static_cast<int32_t>(g_TestComposition.size())));
    return g_EngineComposition();
}

// After the engine's calls are registered: the engine's function behind the stand-in.
void StandInComposition()
{
    g_TestComposition.clear();
    const void* registered = torvic_resolve_icall(kCompositionCall);
    // The name may already resolve to the replacement from an earlier test. Saving that as the
    // engine's function would make TestOrEngineComposition call itself without end, so the pointer
    // saved before is kept.
    if (registered != reinterpret_cast<const void*>(&TestOrEngineComposition))
        g_EngineComposition = reinterpret_cast<CompositionFunction>(const_cast<void*>(registered));
    torvic_add_internal_call(kCompositionCall, reinterpret_cast<const void*>(&TestOrEngineComposition));
}
} // namespace

void SetTestCompositionString(const std::u16string& text) { g_TestComposition = text; }

ScriptingClassPtr MarkedInterface()
{
    TorvicImage* image = torvic_image_create(kBehaviourTestAssembly);
    if (TorvicClass* existing = torvic_class_from_name(image, kBehaviourTestNamespace, "IMarked"))
        return existing;
    // An interface has no base class, hence the null parent.
    return torvic_class_define(image, kBehaviourTestNamespace, "IMarked", nullptr,
                               kTorvicTypePublic | kTorvicTypeInterface | kTorvicTypeAbstract);
}

ScriptingClassPtr MarkedScriptClass()
{
    ScriptingClassPtr klass = LoggingScriptClass("MarkedScript");
    TorvicClassBuilderBase(klass).AddInterface(MarkedInterface());
    return klass;
}

ScriptingClassPtr DerivedScriptClass()
{
    TorvicImage* image = torvic_image_create(kBehaviourTestAssembly);
    if (TorvicClass* existing = torvic_class_from_name(image, kBehaviourTestNamespace, "DerivedScript"))
        return existing;
    ScriptingClassPtr base = LoggingScriptClass();
    TorvicClass* klass = torvic_class_define(image, kBehaviourTestNamespace, "DerivedScript", base, kTorvicTypePublic);
    // The class adds no fields of its own, so its instances need just the room of the base class,
    // including the inherited fields.
    klass->instanceSize = base->instanceSize;
    return klass;
}

ScriptingClassPtr SettingsAssetClass()
{
    TorvicImage* image = torvic_image_create(kBehaviourTestAssembly);
    if (TorvicClass* existing = torvic_class_from_name(image, kBehaviourTestNamespace, "SettingsAsset"))
        return existing;
    return torvic_class_define(image, kBehaviourTestNamespace, "SettingsAsset",
                               GetCoreScriptingClasses()->ScriptableObject, kTorvicTypePublic);
}

void BindingTest::SetUp()
{
    // The order matters: the base set-up comes before m_Manager is used, the classes are declared
    // before the mapping is rebuilt, and the calls are registered before StandInComposition looks
    // for the engine's function.
    MonoBehaviourTest::SetUp();
    MarkedScriptClass();
    DerivedScriptClass();
    DeclareEngineClasses();
    m_Manager->RebuildClassIDToScriptingClass();
    RegisterAllInternalCalls();
    StandInComposition();
}

void BindingTest::DeclareCoreModuleClasses(std::initializer_list<const char*> names)
{
    TorvicImage* image = torvic_image_create("VorunEngine.CoreModule.dll");
    for (const char* name : names)
    {
        if (torvic_class_from_name(image, "VorunEngine", name) == nullptr)
            torvic_class_define(image, "VorunEngine", name, GetCoreScriptingClasses()->Object, kTorvicTypePublic);
    }
    // The mapping built in SetUp dates from before these classes were declared, so it is built
    // anew to take them in.
    m_Manager->RebuildClassIDToScriptingClass();
}

GameObject& BindingTest::MakeChild(const char* name, GameObject* parent, bool active)
{
    GameObject& gameObject = MakeGameObject(false);
    gameObject.SetName(name);
    if (parent != nullptr)
        gameObject.QueryTransform()->SetParent(parent->QueryTransform(), Transform::kLocalPositionStays);
    // Activation comes last, so the object already has its name and parent when it becomes active.
    // A null parent leaves it without one.
    if (active)
        gameObject.Activate();
    return gameObject;
}

ScriptingObjectPtr BindingTest::Wrapper(Object& object) { return ScriptingWrapperForObject(&object); }

ScriptingObjectPtr RaisedBy(std::function<void()> body) { return ExceptionRaisedBy(std::move(body)); }
std::string MessageOf(ScriptingObjectPtr exception) { return ManagedExceptionMessage(exception); }
std::string ClassNameOf(ScriptingObjectPtr exception) { return ManagedExceptionClassName(exception); }
ScriptingObjectPtr SystemTypeOf(ScriptingClassPtr klass) { return ScriptingClassGetSystemType(klass); }

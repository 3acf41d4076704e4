/*
 * Finds, creates and ends the single instance of each closed singleton class, with one body of
 * code that takes the class as a run-time argument. Instance looks up the class's entry in a
 * process-wide table and answers with the stored object, else with one found among the loaded
 * objects, else with one made by Create. End empties the entry and sets shuttingDown, after which
 * Instance answers null without searching.
 */
#include "Managed/PluginScripts/SingletonBehaviour.h"

#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"

#include <unordered_map>

namespace Managed
{
namespace
{
using Definition = SingletonBehaviour<TorvicGenericParameter<0>*>;
constexpr uint16_t kStaticPublic = kTorvicMethodPublic;

// T of a closed class; null for the definition, which names no type.
TorvicClass* ArgumentOf(TorvicClass* closed)
{
    if (closed == nullptr || closed->genericArguments.size() != 1 || closed->genericArguments[0]->isGenericParameter)
        return nullptr;
    return closed->genericArguments[0];
}

VorunEngine::MonoBehaviour* Create(TorvicClass* type)
{
    auto* gameObject = NewScriptObject<VorunEngine::GameObject>();
    gameObject->Construct();
    auto* component = reinterpret_cast<VorunEngine::MonoBehaviour*>(VorunEngine::CastToClass(
        gameObject->AddComponent(reinterpret_cast<System::Type*>(torvic_class_get_system_type(type))), type));
    return component;
}
} // namespace

VorunEngine::MonoBehaviour* SingletonStatics::GetInstance() const
{
    return m_Instance != 0 ? reinterpret_cast<VorunEngine::MonoBehaviour*>(torvic_gchandle_get_target(m_Instance))
                           : nullptr;
}

void SingletonStatics::SetInstance(VorunEngine::MonoBehaviour* value)
{
    // The old handle is freed before it is overwritten, or it would leak and go on holding its
    // object. Zero stands for no handle, so storing null twice is harmless.
    if (m_Instance != 0)
        torvic_gchandle_free(m_Instance);
    m_Instance = value != nullptr ? torvic_gchandle_new(reinterpret_cast<TorvicObject*>(value), false) : 0;
}

SingletonStatics& SingletonBehaviourClasses::StaticsOf(TorvicClass* closed)
{
    // Allocated once and never deleted, so it stays usable during process exit. References to map
    // entries survive later insertions, which lets Instance hold one while other classes add
    // theirs.
    static auto* table = new std::unordered_map<TorvicClass*, SingletonStatics>();
    return (*table)[closed];
}

TorvicClass* SingletonBehaviourClasses::ClosedClassOf(const System::Object* component)
{
    if (component == nullptr)
        return nullptr;
    const TorvicClass* definition = TorvicClassOf<Definition>();
    // The match is on the generic definition, not on a particular closed class: for a FirstService
    // component this finds SingletonBehaviour<FirstService>.
    for (TorvicClass* ancestor : reinterpret_cast<const TorvicObject*>(component)->klass->ancestors)
        if (ancestor->genericDefinition == definition)
            return ancestor;
    return nullptr;
}

VorunEngine::MonoBehaviour* SingletonBehaviourClasses::Instance(TorvicClass* closed)
{
    SingletonStatics& statics = StaticsOf(closed);
    // Tested first, so that an access during teardown neither searches nor creates a new object.
    if (statics.shuttingDown)
        return nullptr;
    TorvicClass* type = ArgumentOf(closed);
    if (!VorunEngine::Object::op_Implicit(statics.GetInstance()) && type != nullptr)
    {
        auto* found = VorunEngine::Object::FindFirstObjectOfType(
            reinterpret_cast<System::Type*>(torvic_class_get_system_type(type)));
        // When nothing was found this stores null, and the check below then leads to Create.
        statics.SetInstance(reinterpret_cast<VorunEngine::MonoBehaviour*>(VorunEngine::CastToClass(found, type)));
        if (statics.GetInstance() == nullptr)
        {
            VorunEngine::MonoBehaviour* created = Create(type);
            statics.SetInstance(created);
            if (created != nullptr)
                created->get_gameObject()->set_name(ScriptText(type->name));
        }
    }
    return statics.GetInstance();
}

bool SingletonBehaviourClasses::IsInstanceNull(TorvicClass* closed)
{
    return !VorunEngine::Object::op_Implicit(StaticsOf(closed).GetInstance());
}

// May run twice for one component, at quit and again at its destruction; the second run finds no
// handle and changes nothing.
void SingletonBehaviourClasses::End(const System::Object* component)
{
    SingletonStatics& statics = StaticsOf(ClosedClassOf(component));
    statics.SetInstance(nullptr);
    statics.shuttingDown = true;
}

TORVIC_CLASS(kPluginScriptsAssembly, Definition, VorunEngine::MonoBehaviour, "", "SingletonBehaviour`1",
             kTorvicTypePublic | kTorvicTypeAbstract)
{
    SetGenericDefinition();
    Method<&Definition::get_Instance>("get_Instance", kStaticPublic | kTorvicMethodSpecialName);
    Method<&Definition::IsInstanceNull>("IsInstanceNull", kStaticPublic);
    Method<&Definition::HasInstance>("HasInstance", kStaticPublic);
    // Registered by name so that the engine's messages reach them on each derived component.
    Method<&Definition::OnApplicationQuit>("OnApplicationQuit");
    Method<&Definition::OnDestroy>("OnDestroy");
}
} // namespace Managed

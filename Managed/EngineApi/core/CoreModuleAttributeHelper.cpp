/*
 * Answers questions about a script class from its attributes: which base forbids a second
 * component, which components it requires, whether it has the edit-mode attribute and what its
 * execution order is. The first three walk up from the given type, stop before MonoBehaviour and
 * read only what each class declares itself. The order query makes a single lookup that includes
 * inherited attributes. Every query makes sure the class initialiser has run before it reads any
 * attribute, and the registrations at the end describe the attribute classes and the helper to the
 * runtime.
 */
#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine
{
namespace
{
using System::Type;

// InWalk compares these objects by pointer, so the walks rely on the runtime giving the same Type
// object for a class each time.
Type* TypeOf(TorvicClass* klass) { return static_cast<Type*>(torvic_class_get_system_type(klass)); }

// typeof(MonoBehaviour); the class is defined when the engine's classes are.
Type* MonoBehaviourType()
{
    // If the class is not found the result is null, and a walk then ends only after the root.
    TorvicClass* klass =
        torvic_class_from_name(torvic_image_loaded(kCoreModuleAssembly), "VorunEngine", "MonoBehaviour");
    return klass != nullptr ? TypeOf(klass) : nullptr;
}

// The walk goes on at this class: not past MonoBehaviour, not past the root.
bool InWalk(Type* type, Type* monoBehaviour) { return type != nullptr && type != monoBehaviour; }

// A static method runs the class initialiser first, as for any class with one.
void EnsureInitialized() { torvic_class_init(TorvicClassOf<AttributeHelperEngine>()); }
} // namespace

// Registered below as the static constructor, so EnsureInitialized is what brings it to run before
// a query.
void AttributeHelperEngine::InitializeStatics()
{
    using System::Collections::Generic::TorvicNewArrayOf;
    s_SingleInstanceComponentArray = TorvicNewArrayOf<SingleInstanceComponentAttribute*>(1);
    s_EditModeExecutionArray = TorvicNewArrayOf<EditModeExecutionAttribute*>(1);
    s_ComponentDependencyArray = TorvicNewArrayOf<ComponentDependencyAttribute*>(1);
}

// With C deriving from B, B from A and A from MonoBehaviour, and the attribute on C and A, found
// is first C and then A, so A is returned. No match, or a null type, gives null.
Type* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Type* type)
{
    EnsureInitialized();
    Type* monoBehaviour = MonoBehaviourType();
    Type* attribute = TypeOf(TorvicClassOf<SingleInstanceComponentAttribute>());
    // The last match on the way up is the most basic one.
    Type* found = nullptr;
    for (Type* current = type; InWalk(current, monoBehaviour); current = current->get_BaseType())
    {
        if (TorvicArrayLength(current->GetCustomAttributes(attribute, false)) > 0)
            found = current;
    }
    return found;
}

// The result has one of two shapes. The short path returns exactly three slots, some of which may
// be null; the list path returns only the types that are set, the most derived class first and
// duplicates kept. Null means that nothing was collected.
TorvicArrayOf<Type*>* AttributeHelperEngine::GetRequiredComponents(Type* type)
{
    using System::Collections::Generic::List;
    using System::Collections::Generic::TorvicNewArrayOf;
    EnsureInitialized();
    Type* monoBehaviour = MonoBehaviourType();
    Type* attribute = TypeOf(TorvicClassOf<ComponentDependencyAttribute>());
    List<Type*>* required = nullptr;
    for (Type* current = type; InWalk(current, monoBehaviour);)
    {
        // Inherited attributes are left out here because the walk visits the bases itself;
        // otherwise a base's types would be added again for each class below it.
        TorvicArrayOf<System::Object*>* dependencies = current->GetCustomAttributes(attribute, false);
        Type* base = current->get_BaseType();
        const int32_t count = TorvicArrayLength(dependencies);
        // Taken when nothing was collected further down and the class right below MonoBehaviour
        // has a single attribute. If B derives from A and only A asks for T, the result is T,
        // null, null. If B also asks for U, the list path gives U, T.
        if (required == nullptr && count == 1 && base == monoBehaviour)
        {
            auto* only = reinterpret_cast<ComponentDependencyAttribute*>(TorvicArrayAt(dependencies, 0));
            TorvicArrayOf<Type*>* slots = TorvicNewArrayOf<Type*>(3);
            TorvicArrayAt(slots, 0) = only->m_Type0;
            TorvicArrayAt(slots, 1) = only->m_Type1;
            TorvicArrayAt(slots, 2) = only->m_Type2;
            return slots;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            auto* dependency = reinterpret_cast<ComponentDependencyAttribute*>(TorvicArrayAt(dependencies, i));
            for (Type* slot : {dependency->m_Type0, dependency->m_Type1, dependency->m_Type2})
            {
                if (slot == nullptr)
                    continue;
                // The list is made for the first type that is set, so attributes with only null
                // slots still lead to a null result.
                if (required == nullptr)
                    required = List<Type*>::New();
                required->Add(slot);
            }
        }
        current = base;
    }
    if (required == nullptr)
        return nullptr;
    // Sized to the collected count, so this array has no null slots.
    TorvicArrayOf<Type*>* result = TorvicNewArrayOf<Type*>(required->get_Count());
    for (int32_t i = 0; i < required->get_Count(); ++i)
        TorvicArrayAt(result, i) = required->get_Item(i);
    return result;
}

// One match anywhere on the way up is enough. A null type, or MonoBehaviour itself, never enters
// the loop and gives false.
bool AttributeHelperEngine::CheckIsEditorScript(Type* type)
{
    EnsureInitialized();
    Type* monoBehaviour = MonoBehaviourType();
    Type* attribute = TypeOf(TorvicClassOf<EditModeExecutionAttribute>());
    for (Type* current = type; InWalk(current, monoBehaviour); current = current->get_BaseType())
    {
        if (TorvicArrayLength(current->GetCustomAttributes(attribute, false)) > 0)
            return true;
    }
    return false;
}

int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(Type* type)
{
    EnsureInitialized();
    // Unlike the walks, which treat a null type as an empty chain, this query raises an exception
    // for it.
    if (type == nullptr)
        TorvicRaiseNullReference();
    TorvicClass* orderClass = TorvicClassOf<DefaultExecutionOrder>();
    // Here inherited attributes are included, so a script without its own order takes the one
    // declared on a base.
    TorvicArrayOf<System::Object*>* attributes = type->GetCustomAttributes(TypeOf(orderClass), true);
    if (TorvicArrayLength(attributes) == 0)
        return 0;
    System::Object* first = TorvicArrayAt(attributes, 0);
    // Guards the cast below. A class derived from DefaultExecutionOrder passes; a null or foreign
    // entry ends in an InvalidCastException. Only the first attribute is looked at.
    if (first == nullptr || !torvic_class_is_subclass_of(first->klass, orderClass, false))
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
    return reinterpret_cast<DefaultExecutionOrder*>(first)->get_order();
}

TORVIC_CLASS(kCoreModuleAssembly, SingleInstanceComponentAttribute, System::Attribute, "VorunEngine",
             "SingleInstanceComponentAttribute", kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&SingleInstanceComponentAttribute::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, EditModeExecutionAttribute, System::Attribute, "VorunEngine",
             "EditModeExecutionAttribute", kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&EditModeExecutionAttribute::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, ComponentDependencyAttribute, System::Attribute, "VorunEngine",
             "ComponentDependencyAttribute", kCoreModuleClass | kTorvicTypeSealed)
{
    // GetRequiredComponents reads the slots in this order, and its list path skips a null one.
    Field("m_Type0", &ComponentDependencyAttribute::m_Type0);
    Field("m_Type1", &ComponentDependencyAttribute::m_Type1);
    Field("m_Type2", &ComponentDependencyAttribute::m_Type2);
    Constructor<&ComponentDependencyAttribute::ConstructWithOne>();
    Constructor<&ComponentDependencyAttribute::ConstructWithTwo>();
}

// Not sealed, unlike the three attributes above, which is why the order query accepts subclasses.
TORVIC_CLASS(kCoreModuleAssembly, DefaultExecutionOrder, System::Attribute, "VorunEngine", "DefaultExecutionOrder",
             kCoreModuleClass)
{
    Field("m_Order", &DefaultExecutionOrder::m_Order, kTorvicFieldPrivate);
    Method<&DefaultExecutionOrder::get_order>("get_order");
}

TORVIC_CLASS(kCoreModuleAssembly, AttributeHelperEngine, System::Object, "VorunEngine", "AttributeHelperEngine",
             kCoreModuleClass | kTorvicTypeSealed | kTorvicTypeAbstract)
{
    // The runtime knows these fields by names that differ from the C++ ones, so a lookup by name
    // has to use the strings given here.
    StaticField("_singleInstanceComponentArray", &AttributeHelperEngine::s_SingleInstanceComponentArray,
                kTorvicFieldPrivate);
    StaticField("_editModeExecutionArray", &AttributeHelperEngine::s_EditModeExecutionArray, kTorvicFieldPrivate);
    StaticField("_componentDependencyArray", &AttributeHelperEngine::s_ComponentDependencyArray, kTorvicFieldPrivate);
    Method<&AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion>(
        "GetParentTypeDisallowingMultipleInclusion");
    Method<&AttributeHelperEngine::GetRequiredComponents>("GetRequiredComponents");
    Method<&AttributeHelperEngine::CheckIsEditorScript>("CheckIsEditorScript");
    Method<&AttributeHelperEngine::GetDefaultExecutionOrderFor>("GetDefaultExecutionOrderFor");
    StaticConstructor<&AttributeHelperEngine::InitializeStatics>();
}
} // namespace Managed::VorunEngine

#pragma once
// The attributes of script classes that the engine's component rules read, and the static class
// through which the engine asks about them.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
// A game object takes at most one component of the marked class or its subclasses.
struct SingleInstanceComponentAttribute : System::Attribute
{
    void Construct() {}
};

// The script also runs outside play mode.
struct EditModeExecutionAttribute : System::Attribute
{
    void Construct() {}
};

// Components that must be present with the marked class; unused slots are null.
struct ComponentDependencyAttribute : System::Attribute
{
    System::Type* m_Type0;
    System::Type* m_Type1;
    System::Type* m_Type2;

    void ConstructWithOne(System::Type* required) { m_Type0 = required; }
    void ConstructWithTwo(System::Type* first, System::Type* second)
    {
        m_Type0 = first;
        m_Type1 = second;
    }
};

// The script's default position in the update order, read with inheritance.
struct DefaultExecutionOrder : System::Attribute
{
    int32_t m_Order;

    int32_t get_order() { return m_Order; }
};

// Walks a script class and its bases up to, not including, VorunEngine.MonoBehaviour, reading
// each class's own attributes.
struct AttributeHelperEngine : System::Object
{
    // The most basic class of the walk that carries SingleInstanceComponentAttribute, or null.
    static System::Type* GetParentTypeDisallowingMultipleInclusion(System::Type* type);
    // The types of the walk's ComponentDependencyAttributes, or null when there are none. A
    // class directly below MonoBehaviour with a single such attribute answers that attribute's
    // three slots as they are, nulls included; otherwise only the set slots, in order.
    static TorvicArrayOf<System::Type*>* GetRequiredComponents(System::Type* type);
    // Whether a class of the walk carries EditModeExecutionAttribute.
    static bool CheckIsEditorScript(System::Type* type);
    // The order of the first DefaultExecutionOrder found with inheritance, or 0;
    // System.InvalidCastException when that first attribute is of another class.
    static int32_t GetDefaultExecutionOrderFor(System::Type* type);

    // One-element arrays of the attribute classes, made by the class initialiser; nothing reads
    // them.
    static inline TorvicArrayOf<SingleInstanceComponentAttribute*>* s_SingleInstanceComponentArray = nullptr;
    static inline TorvicArrayOf<EditModeExecutionAttribute*>* s_EditModeExecutionArray = nullptr;
    static inline TorvicArrayOf<ComponentDependencyAttribute*>* s_ComponentDependencyArray = nullptr;
    static void InitializeStatics();
};
} // namespace Managed::VorunEngine

#pragma once
// Quillo.QLR_EventHub: the package's static handler lists, made by the class initialiser on first
// use and kept for the rest of the run. Only textChanged is raised by the package (by the
// generation pass, with the text component); the others can be subscribed to and raised through
// their Raise operation. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/Quillo/QLR_EventList.h"

namespace Managed::Quillo
{
struct QLR_EventHub : System::Object
{
    using Object = System::Object;
    using Material = VorunEngine::Material;
    using GameObject = VorunEngine::GameObject;
    using FlagAndMaterialList = QLR_EventListOf<bool, Material*>;
    using FlagAndObjectList = QLR_EventListOf<bool, Object*>;
    using ObjectAndMaterialsList = QLR_EventListOf<GameObject*, Material*, Material*>;
    using FlagList = QLR_EventListOf<bool>;
    using ObjectList = QLR_EventListOf<Object*>;

    static inline FlagAndMaterialList* s_List0 = nullptr;
    static inline FlagAndObjectList* s_List1 = nullptr;
    static inline FlagAndObjectList* s_List2 = nullptr;
    static inline FlagAndObjectList* s_List3 = nullptr;
    static inline FlagAndObjectList* s_List4 = nullptr;
    static inline ObjectAndMaterialsList* s_List5 = nullptr;
    static inline FlagList* s_List6 = nullptr;
    static inline ObjectList* s_List7 = nullptr;
    static inline QLR_EventList* s_List8 = nullptr;
    static inline FlagAndObjectList* s_List9 = nullptr;
    static inline QLR_EventList* s_List10 = nullptr;
    static inline ObjectList* s_TextChanged = nullptr;

    static void StaticConstruct();
    // Runs the class initialiser when it has not run; a subscriber calls it before reading a list.
    static void EnsureLists();
    static ObjectList* TextChanged()
    {
        EnsureLists();
        return s_TextChanged;
    }

    // Raised by the generation pass after every layout of a text.
    static void RaiseTextChanged(Object* text)
    {
        EnsureLists();
        s_TextChanged->Raise(text);
    }
    static void Raise0(bool flag, Material* material)
    {
        EnsureLists();
        s_List0->Raise(flag, material);
    }
    static void Raise1(bool flag, Object* object)
    {
        EnsureLists();
        s_List1->Raise(flag, object);
    }
    static void Raise2(bool flag, Object* object)
    {
        EnsureLists();
        s_List2->Raise(flag, object);
    }
    static void Raise3(bool flag, Object* object)
    {
        EnsureLists();
        s_List3->Raise(flag, object);
    }
    static void Raise4(bool flag, Object* object)
    {
        EnsureLists();
        s_List4->Raise(flag, object);
    }
    static void Raise5(GameObject* object, Material* source, Material* target)
    {
        EnsureLists();
        s_List5->Raise(object, source, target);
    }
    static void Raise6(bool flag)
    {
        EnsureLists();
        s_List6->Raise(flag);
    }
    static void Raise7(Object* object)
    {
        EnsureLists();
        s_List7->Raise(object);
    }
    static void Raise8()
    {
        EnsureLists();
        s_List8->Raise();
    }
    static void Raise9(bool flag, Object* object)
    {
        EnsureLists();
        s_List9->Raise(flag, object);
    }
    static void Raise10()
    {
        EnsureLists();
        s_List10->Raise();
    }
};
} // namespace Managed::Quillo

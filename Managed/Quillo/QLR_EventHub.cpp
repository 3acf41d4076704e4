/*
 * Creates the hub's handler lists in a class initialiser and describes the hub to the scripting
 * runtime. The static pointers are null until EnsureLists makes the runtime run StaticConstruct,
 * which the raises in the header do before touching a list. Scripts see the same lists as static
 * fields and the raises as methods.
 */
#include "Managed/Quillo/QLR_EventHub.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
// A list that is not created here stays null, and the raise belonging to it would call through
// that null.
void QLR_EventHub::StaticConstruct()
{
    s_List0 = FlagAndMaterialList::New();
    s_List1 = FlagAndObjectList::New();
    s_List2 = FlagAndObjectList::New();
    s_List3 = FlagAndObjectList::New();
    s_List4 = FlagAndObjectList::New();
    s_List5 = ObjectAndMaterialsList::New();
    s_List6 = FlagList::New();
    s_List7 = ObjectList::New();
    s_List8 = QLR_EventList::New();
    s_List9 = FlagAndObjectList::New();
    s_List10 = QLR_EventList::New();
    s_TextChanged = ObjectList::New();
}

// The runtime runs an initialiser once, so later calls keep the lists and the handlers in them.
void QLR_EventHub::EnsureLists() { torvic_class_init(TorvicClassOf<QLR_EventHub>()); }

TORVIC_CLASS(kQuilloAssembly, QLR_EventHub, System::Object, "Quillo", "QLR_EventHub", kQuilloStaticClass)
{
    // Init-only: scripts subscribe to a list but do not replace it.
    constexpr uint16_t kList = kTorvicFieldPublic | kTorvicFieldInitOnly;
    StaticField("list0", &QLR_EventHub::s_List0, kList);
    StaticField("list1", &QLR_EventHub::s_List1, kList);
    StaticField("list2", &QLR_EventHub::s_List2, kList);
    StaticField("list3", &QLR_EventHub::s_List3, kList);
    StaticField("list4", &QLR_EventHub::s_List4, kList);
    StaticField("list5", &QLR_EventHub::s_List5, kList);
    StaticField("list6", &QLR_EventHub::s_List6, kList);
    StaticField("list7", &QLR_EventHub::s_List7, kList);
    StaticField("list8", &QLR_EventHub::s_List8, kList);
    StaticField("list9", &QLR_EventHub::s_List9, kList);
    StaticField("list10", &QLR_EventHub::s_List10, kList);
    StaticField("textChanged", &QLR_EventHub::s_TextChanged, kList);
    // Ties StaticConstruct to the class initialisation that EnsureLists asks for.
    StaticConstructor<&QLR_EventHub::StaticConstruct>();
    Method<&QLR_EventHub::RaiseTextChanged>("RaiseTextChanged");
    Method<&QLR_EventHub::Raise0>("Raise0");
    Method<&QLR_EventHub::Raise1>("Raise1");
    Method<&QLR_EventHub::Raise2>("Raise2");
    Method<&QLR_EventHub::Raise3>("Raise3");
    Method<&QLR_EventHub::Raise4>("Raise4");
    Method<&QLR_EventHub::Raise5>("Raise5");
    Method<&QLR_EventHub::Raise6>("Raise6");
    Method<&QLR_EventHub::Raise7>("Raise7");
    Method<&QLR_EventHub::Raise8>("Raise8");
    Method<&QLR_EventHub::Raise9>("Raise9");
    Method<&QLR_EventHub::Raise10>("Raise10");
}
} // namespace Managed::Quillo

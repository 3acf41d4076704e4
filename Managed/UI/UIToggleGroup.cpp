/*
 * Keeps a group of toggles exclusive by walking one managed list. AddMember and RemoveMember
 * maintain that list. OnMemberTurnedOn first checks that the toggle belongs to it, then switches
 * the others off through Toggle::SetOn, which in turn reads the group's rule about none being on.
 * The walks read members through MemberAt, so a null entry raises at the point where it is
 * reached. The class block at the end publishes the methods to managed code under their script
 * names.
 */
#include "Managed/UI/UIToggleGroup.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIToggle.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
// A member read as managed code reads it: a null one a script added raises a null reference.
Toggle* MemberAt(ToggleGroup::ToggleList* members, int32_t index)
{
    Toggle* member = members->get_Item(index);
    if (member == nullptr)
        TorvicRaiseNullReference();
    return member;
}
} // namespace

void ToggleGroup::Construct()
{
    m_AllowNone = false;
    members = ToggleList::New();
    UIComponentBase::Construct();
}

void ToggleGroup::AddMember(Toggle* toggle)
{
    // Joining twice changes nothing, so a toggle is in the list at most once. Null is not refused
    // here; it is stored like any other entry and raises later, when a walk reaches it.
    if (!members->Contains(toggle))
        members->Add(toggle);
}

void ToggleGroup::RemoveMember(Toggle* toggle)
{
    if (members->Contains(toggle))
        members->Remove(toggle);
}

// Returns quietly for a member and leaves by exception otherwise. Null is tested before the list
// is searched, so it is rejected even when a null entry is in the list.
void ToggleGroup::CheckMember(Toggle* toggle)
{
    if (toggle != nullptr && members->Contains(toggle))
        return;
    constexpr char kFormat[] = "Toggle {0} is not part of ToggleGroup {1}";
    TorvicString* message = System::StringMethods::Format(torvic_string_new_utf8(kFormat, sizeof(kFormat) - 1),
                                                          reinterpret_cast<System::Object*>(toggle),
                                                          reinterpret_cast<System::Object*>(this));
    auto* exception =
        reinterpret_cast<System::Exception*>(torvic_object_new(TorvicClassOf<System::ArgumentException>()));
    if (exception == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // The message is written straight into the field; no managed constructor runs for this
    // exception.
    exception->_message = message;
    torvic_raise_exception(reinterpret_cast<TorvicObject*>(exception));
}

void ToggleGroup::OnMemberTurnedOn(Toggle* toggle)
{
    CheckMember(toggle);
    // The count is read again on each pass because SetOn can raise change events, and their
    // listeners may add or remove members during the walk.
    for (int32_t i = 0; i < members->get_Count(); ++i)
    {
        Toggle* member = MemberAt(members, i);
        if (!VorunEngine::Object::op_Equality(member, toggle))
            member->SetOn(false, true);
    }
}

bool ToggleGroup::AnyOn()
{
    // The first member that is on settles the answer, and later ones are not read. The result is
    // whether the engine's equality tells that member apart from null, not a plain pointer test.
    for (int32_t i = 0; i < members->get_Count(); ++i)
        if (Toggle* member = MemberAt(members, i); member->get_isOn())
            return !VorunEngine::Object::op_Equality(member, nullptr);
    return false;
}

ToggleGroup::ToggleList* ToggleGroup::OnMembers()
{
    // A new list on each call, so a caller can change the result without touching the group's
    // membership.
    ToggleList* on = ToggleList::New();
    for (int32_t i = 0; i < members->get_Count(); ++i)
        if (Toggle* member = MemberAt(members, i); member->get_isOn())
            on->Add(member);
    return on;
}

void ToggleGroup::TurnAllOff()
{
    // While none being on is forbidden, the last toggle on would stay on, so the flag is raised
    // for the walk and the saved value is put back afterwards.
    const bool allowNone = m_AllowNone;
    m_AllowNone = true;
    for (int32_t i = 0; i < members->get_Count(); ++i)
        MemberAt(members, i)->SetOn(false, true);
    m_AllowNone = allowNone;
}

TORVIC_CLASS(kUIAssembly, ToggleGroup, UIEvents::UIComponentBase, "VorunEngine.UI", "ToggleGroup", kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Toggle Group", 15), 32); });
    Field("m_AllowNone", &ToggleGroup::m_AllowNone, kTorvicFieldPrivate).Attribute<SerializeField>();
    // Membership is runtime state: unlike m_AllowNone it is not saved, and the list is filled as
    // toggles join.
    Field("members", &ToggleGroup::members, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&ToggleGroup::Construct>();
    Method<&ToggleGroup::get_allowNone>("get_allowNone");
    Method<&ToggleGroup::set_allowNone>("set_allowNone");
    Method<&ToggleGroup::AddMember>("AddMember");
    Method<&ToggleGroup::RemoveMember>("RemoveMember");
    Method<&ToggleGroup::OnMemberTurnedOn>("OnMemberTurnedOn");
    Method<&ToggleGroup::CheckMember>("CheckMember", kTorvicMethodPrivate);
    Method<&ToggleGroup::AnyOn>("AnyOn");
    Method<&ToggleGroup::OnMembers>("OnMembers");
    Method<&ToggleGroup::TurnAllOff>("TurnAllOff");
}
} // namespace Managed::VorunEngine::UI

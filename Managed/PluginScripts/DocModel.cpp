/*
 * Builds a tree of nodes in memory and writes it into an XML document on request. Each node keeps
 * its attributes in one dictionary and its children in another, where the child's element name
 * leads to a list, so output comes out grouped by name. Lookups compare text by content, and the
 * find-or-add methods create a child in the same shape their search expects. Writing starts at the
 * root, which fills the target with its own attributes and children, then the registry with its
 * items, then the value elements. Registry, items and values are reached through virtual dispatch,
 * while ordinary children are written by plain recursion.
 */
#include "Managed/PluginScripts/DocModel.h"

#include "Managed/PluginScripts/PluginScriptsAssembly.h"

#include <cstring>
#include <string>
#include <string_view>

namespace Managed
{
namespace
{
using System::Xml::XmlDocument;
using System::Xml::XmlElement;

// The model's names.
constexpr const char* kValueKey = "value";
constexpr const char* kLabelKey = "label";
constexpr const char* kKindKey = "kind";
// An entry is stored as an "entry" element with a "key" child, and the text itself sits in that
// child's "value" attribute. The search, the creation and the template code all rely on these same
// names.
constexpr const char* kEntryName = "entry";
constexpr const char* kEntryValueName = "key";
constexpr const char* kTemplateFlagName = "flag";
constexpr const char* kTemplateFlagValue = "on";
constexpr const char* kTemplateValue = "template";
constexpr const char* kRegistryElementName = "items";
constexpr const char* kItemElementName = "item";
constexpr const char* kValueElementName = "value";
constexpr char16_t kMappedKeyText[] = u"__";
constexpr char16_t kMappedKeyReplacement[] = u":";

// Makes a new managed string on each call, so two results for the same name are different objects.
// Names must therefore be compared by content, as SameText and the string-keyed dictionaries do,
// not by pointer.
TorvicString* DocText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// Null equals only null. Lengths are compared first, which also keeps memcmp inside both buffers;
// the byte count is the length times two because the characters are UTF-16 units.
bool SameText(TorvicString* a, TorvicString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->length == b->length && std::memcmp(a->chars, b->chars, sizeof(char16_t) * a->length) == 0;
}

// Compares one byte of the C string with one UTF-16 unit, so it suits only ASCII text such as the
// model's names. A null managed string matches nothing.
bool SameText(TorvicString* a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a == nullptr || static_cast<size_t>(a->length) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (a->chars[i] != static_cast<char16_t>(b[i]))
            return false;
    return true;
}

// Allocation alone leaves the element unusable: Construct creates the dictionaries that the other
// methods dereference, so it has to run before the element is handed out.
DocElement* NewDocElement(const char* name)
{
    auto* element = reinterpret_cast<DocElement*>(torvic_object_new(TorvicClassOf<DocElement>()));
    element->Construct(DocText(name));
    return element;
}

// The key as an attribute name: every "__" replaced by ":".
TorvicString* MappedKey(TorvicString* key)
{
    const std::u16string_view text(key->chars, static_cast<size_t>(key->length));
    const std::u16string_view find = kMappedKeyText;
    // A key without the mark is returned as the same object, so the copy below is made only when
    // something changes.
    if (text.find(find) == std::u16string_view::npos)
        return key;
    std::u16string mapped;
    mapped.reserve(text.size());
    // Scans left to right and steps over both underscores after a match, so matches never overlap:
    // "xml__lang" becomes "xml:lang", "a___b" becomes "a:_b" and "____" becomes "::".
    for (size_t at = 0; at < text.size();)
    {
        if (text.substr(at, find.size()) == find)
        {
            mapped += kMappedKeyReplacement;
            at += find.size();
        }
        else
            mapped.push_back(text[at++]);
    }
    return torvic_string_new_utf16(mapped.data(), static_cast<int32_t>(mapped.size()));
}

// Looks the attribute up directly instead of through GetAttribute, so a node without a "value"
// attribute matches no text, not even the fallback text GetAttribute would return.
bool HasValue(DocNode* node, TorvicString* text)
{
    TorvicString* value = nullptr;
    return node->attributes->TryGetValue(DocText(kValueKey), value) && SameText(value, text);
}
} // namespace

// Derived Construct methods call this first, since they or their callers go on to set attributes
// and add children.
void DocNode::Construct()
{
    attributes = Attributes::New();
    children = Children::New();
}

void DocNode::SetAttribute(TorvicString* key, TorvicString* value) { attributes->set_Item(key, value); }

TorvicString* DocNode::GetAttribute(TorvicString* key)
{
    // Only a missing key gives the fallback; a value stored as null comes back as null.
    TorvicString* value = nullptr;
    return attributes->TryGetValue(key, value) ? value : DocText("");
}

void DocNode::RemoveAttribute(TorvicString* key) { attributes->Remove(key); }

// The name given here chooses the list and later becomes the written element's name, even when the
// node is a DocElement with a different name of its own. Repeated nodes are kept, and the order
// within one list is the order of adding.
void DocNode::AddChild(TorvicString* name, DocNode* node)
{
    Nodes* list = nullptr;
    if (!children->TryGetValue(name, list))
    {
        list = Nodes::New();
        children->Add(name, list);
    }
    list->Add(node);
}

void DocNode::AddChild(DocElement* element) { AddChild(element->name, element); }

// Searches under the element's own name, so an element added under another name is not found
// there. The list stays in the dictionary when its last node goes, which is why GetFirstChild
// checks the count and not just the key.
void DocNode::RemoveChild(DocElement* element) { children->get_Item(element->name)->Remove(element); }

DocNode::Nodes* DocNode::GetChildren(TorvicString* name)
{
    Nodes* list = nullptr;
    return children->TryGetValue(name, list) ? list : Nodes::New();
}

DocNode* DocNode::GetFirstChild(TorvicString* name)
{
    Nodes* list = GetChildren(name);
    return list->get_Count() > 0 ? list->get_Item(0) : nullptr;
}

DocNode* DocNode::GetOrAddChild(TorvicString* name)
{
    if (DocNode* first = GetFirstChild(name))
        return first;
    auto* element = reinterpret_cast<DocElement*>(torvic_object_new(TorvicClassOf<DocElement>()));
    element->Construct(name);
    AddChild(element);
    return element;
}

// Returns the first match in the order of adding, or null. Children without a "value" attribute
// are passed over.
DocNode* DocNode::FindChildWithValue(TorvicString* name, TorvicString* text)
{
    Nodes* list = GetChildren(name);
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (HasValue(list->get_Item(i), text))
            return list->get_Item(i);
    return nullptr;
}

// The new element gets its value before it is attached, so a second call with the same name and
// text finds it and returns the same node.
DocNode* DocNode::GetOrAddChildWithValue(TorvicString* name, TorvicString* text)
{
    if (DocNode* found = FindChildWithValue(name, text))
        return found;
    auto* element = reinterpret_cast<DocElement*>(torvic_object_new(TorvicClassOf<DocElement>()));
    element->Construct(name);
    element->SetValue(text);
    AddChild(element);
    return element;
}

// Only the first "key" child of each entry counts. An entry with no such child is compared using
// the same fallback text that GetAttribute gives for a missing value, so both cases behave alike
// here, unlike in HasValue.
DocNode* DocNode::FindEntry(TorvicString* text)
{
    Nodes* entries = GetChildren(DocText(kEntryName));
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        DocNode* valueChild = entries->get_Item(i)->GetFirstChild(DocText(kEntryValueName));
        TorvicString* value = valueChild != nullptr ? valueChild->GetAttribute(DocText(kValueKey)) : DocText("");
        if (SameText(value, text))
            return entries->get_Item(i);
    }
    return nullptr;
}

// For the text "a" this adds an entry that is written as an "entry" element holding a "key"
// element with value="a", which is the shape FindEntry looks for.
DocNode* DocNode::GetOrAddEntry(TorvicString* text)
{
    if (DocNode* found = FindEntry(text))
        return found;
    DocElement* entry = NewDocElement(kEntryName);
    DocElement* valueChild = NewDocElement(kEntryValueName);
    valueChild->SetValue(text);
    entry->AddChild(valueChild);
    AddChild(entry);
    return entry;
}

void DocNode::Write(XmlDocument* document, XmlElement* target)
{
    WriteAttributes(document, target, this);
    WriteChildren(document, target, this);
}

// The mapping of keys happens only on the way out; in the node the key keeps its underscores, so
// SetAttribute, GetAttribute and RemoveAttribute must be given the unmapped form.
void DocNode::WriteAttributes(XmlDocument* document, XmlElement* target, DocNode* node)
{
    node->attributes->ForEachEntry(
        [&](TorvicString* key, TorvicString* value)
        {
            System::Xml::XmlAttribute* attribute = document->CreateAttribute(MappedKey(key));
            attribute->set_Value(value);
            target->get_Attributes()->Append(attribute);
        });
}

// Children added in the order a, b, a are written as a, a, b, because each name's list is finished
// before the next name starts. The recursion follows child lists without remembering visited
// nodes, so a node must never be placed beneath itself.
void DocNode::WriteChildren(XmlDocument* document, XmlElement* target, DocNode* node)
{
    node->children->ForEachEntry(
        [&](TorvicString* name, Nodes* list)
        {
            for (int32_t i = 0; i < list->get_Count(); ++i)
            {
                XmlElement* element = document->CreateElement(name);
                // Calling the static functions bypasses overrides: a flagged RegistryItem added as
                // an ordinary child is written without its template entry.
                WriteAttributes(document, element, list->get_Item(i));
                WriteChildren(document, element, list->get_Item(i));
                target->AppendChild(element);
            }
        });
}

void DocElement::Construct(TorvicString* elementName)
{
    DocNode::Construct();
    name = elementName;
}

TorvicString* DocElement::GetValue() { return GetAttribute(DocText(kValueKey)); }
void DocElement::SetValue(TorvicString* value) { SetAttribute(DocText(kValueKey), value); }
TorvicString* DocElement::GetLabel() { return GetAttribute(DocText(kLabelKey)); }
void DocElement::SetLabel(TorvicString* value) { SetAttribute(DocText(kLabelKey), value); }
TorvicString* DocElement::GetKind() { return GetAttribute(DocText(kKindKey)); }
void DocElement::SetKind(TorvicString* value) { SetAttribute(DocText(kKindKey), value); }

// The id is taken once, through virtual dispatch, and is the key under which the registry holds
// the item. Changing it while the item is registered would leave Unregister looking under the
// wrong key.
void RegistryItem::Construct(int32_t itemFlag, TorvicString* itemText)
{
    DocNode::Construct();
    id = TorvicCallVirtual<&System::Object::GetHashCode>(this);
    flag = itemFlag;
    text = itemText;
    // The text lives twice: the field is what ItemRegistry::Find compares, the attribute is what
    // gets written. set_Text updates both, whereas SetAttribute on "value" changes only the
    // output.
    SetAttribute(DocText(kValueKey), itemText);
}

void RegistryItem::set_Text(TorvicString* value)
{
    text = value;
    SetAttribute(DocText(kValueKey), value);
}

// The flag itself is never written as an attribute; it shows only as an extra entry with a "key"
// child of value "template" and a "flag" child of value "on". That entry goes to the end of the
// "entry" list, so it follows the item's own entries.
void RegistryItem::WriteWithTemplate(XmlDocument* document, XmlElement* target)
{
    WriteAttributes(document, target, this);
    DocElement* entry = nullptr;
    if (flag != 0)
    {
        entry = NewDocElement(kEntryName);
        DocElement* valueChild = NewDocElement(kEntryValueName);
        valueChild->SetValue(DocText(kTemplateValue));
        DocElement* flagChild = NewDocElement(kTemplateFlagName);
        flagChild->SetValue(DocText(kTemplateFlagValue));
        entry->AddChild(valueChild);
        entry->AddChild(flagChild);
        AddChild(DocText(kEntryName), entry);
    }
    WriteChildren(document, target, this);
    // Without this removal each write would leave one more template entry behind, and FindEntry
    // would see it. If the list was created just for the template it remains, empty, and writes
    // nothing.
    if (entry != nullptr)
        children->get_Item(DocText(kEntryName))->Remove(entry);
}

// The name is checked first, so elements that are not entries return false before the lookup that
// needs "flag" children. One child with the value "on" is enough.
bool RegistryItem::HasTemplate(DocElement* element)
{
    if (!SameText(element->name, kEntryName))
        return false;
    Nodes* flags = element->children->get_Item(DocText(kTemplateFlagName));
    for (int32_t i = 0; i < flags->get_Count(); ++i)
        if (HasValue(flags->get_Item(i), DocText(kTemplateFlagValue)))
            return true;
    return false;
}

void ItemRegistry::Construct()
{
    DocNode::Construct();
    items = Items::New();
}

void ItemRegistry::Register(RegistryItem* item) { items->Add(item->id, item); }

// Removal goes by id alone, and an id that is not registered is ignored.
void ItemRegistry::Unregister(RegistryItem* item) { items->Remove(item->id); }

RegistryItem* ItemRegistry::Find(TorvicString* text)
{
    RegistryItem* found = nullptr;
    items->ForEachEntry(
        [&](int32_t, RegistryItem* item)
        {
            // The walk visits the remaining items even after a match, so the null check is what
            // keeps the first one from being replaced by a later item with equal text.
            if (found == nullptr && SameText(item->text, text))
                found = item;
        });
    return found;
}

RegistryItem* ItemRegistry::GetOrCreate(TorvicString* text)
{
    if (RegistryItem* found = Find(text))
        return found;
    auto* item = reinterpret_cast<RegistryItem*>(torvic_object_new(TorvicClassOf<RegistryItem>()));
    // New items start with flag 0, so they write no template entry until set_Flag gives them
    // another value.
    item->Construct(0, text);
    Register(item);
    return item;
}

// Any nonzero flag counts. Gives null when no item is flagged.
RegistryItem* ItemRegistry::FirstFlagged()
{
    RegistryItem* found = nullptr;
    items->ForEachEntry(
        [&](int32_t, RegistryItem* item)
        {
            if (found == nullptr && item->flag != 0)
                found = item;
        });
    return found;
}

void ItemRegistry::Write(XmlDocument* document, XmlElement* target)
{
    WriteAttributes(document, target, this);
    WriteChildren(document, target, this);
    items->ForEachEntry(
        [&](int32_t, RegistryItem* item)
        {
            XmlElement* element = document->CreateElement(DocText(kItemElementName));
            // The C++ methods are not virtual, so item->Write would run DocNode::Write and drop
            // the template entry. The dispatch goes through the class's registered "Write", which
            // for an item is WriteWithTemplate.
            TorvicCallVirtual<&DocNode::Write>(item, document, element);
            target->AppendChild(element);
        });
}

void DocRoot::Construct()
{
    DocNode::Construct();
    registry = reinterpret_cast<ItemRegistry*>(torvic_object_new(TorvicClassOf<ItemRegistry>()));
    registry->Construct();
    values = Values::New();
}

bool DocRoot::ContainsValue(TorvicString* text)
{
    for (int32_t i = 0; i < values->get_Count(); ++i)
        if (SameText(values->get_Item(i)->GetValue(), text))
            return true;
    return false;
}

// Keeps texts unique among the values added here, but DocRoot::Add appends an element without this
// check, so equal texts can still occur.
void DocRoot::AddValue(TorvicString* text)
{
    if (ContainsValue(text))
        return;
    DocElement* element = NewDocElement(kValueElementName);
    element->SetValue(text);
    values->Add(element);
}

// Removes every element with this text. RemoveAt shifts later elements down, so the index must not
// advance after a removal; starting again at 0 covers the shifted element. With a, b, a and the
// text "a", the first goes, b is passed, the second goes, and a last pass over b ends the loop.
void DocRoot::RemoveValue(TorvicString* text)
{
    for (int32_t i = 0; i < values->get_Count();)
    {
        if (SameText(values->get_Item(i)->GetValue(), text))
        {
            values->RemoveAt(i);
            i = 0;
        }
        else
            ++i;
    }
}

void DocRoot::Write(XmlDocument* document, XmlElement* target)
{
    WriteAttributes(document, target, this);
    WriteChildren(document, target, this);
    // The "items" element is appended even when nothing is registered. The value elements follow
    // it as its siblings, directly under the target.
    XmlElement* registryElement = document->CreateElement(DocText(kRegistryElementName));
    TorvicCallVirtual<&DocNode::Write>(registry, document, registryElement);
    target->AppendChild(registryElement);
    for (int32_t i = 0; i < values->get_Count(); ++i)
    {
        XmlElement* element = document->CreateElement(DocText(kValueElementName));
        TorvicCallVirtual<&DocNode::Write>(values->get_Item(i), document, element);
        target->AppendChild(element);
    }
}

TORVIC_CLASS(kPluginScriptsAssembly, DocNode, System::Object, "", "DocNode", kTorvicTypePublic)
{
    Field("attributes", &DocNode::attributes, kTorvicFieldPrivate);
    Field("children", &DocNode::children, kTorvicFieldPrivate);
    Constructor<&DocNode::Construct>();
    Method<&DocNode::SetAttribute>("SetAttribute");
    Method<&DocNode::GetAttribute>("GetAttribute");
    Method<&DocNode::RemoveAttribute>("RemoveAttribute");
    // AddChild is overloaded, so the cast picks which function each registration means; both are
    // registered under the same name.
    Method<static_cast<void (DocNode::*)(TorvicString*, DocNode*)>(&DocNode::AddChild)>("AddChild");
    Method<static_cast<void (DocNode::*)(DocElement*)>(&DocNode::AddChild)>("AddChild");
    Method<&DocNode::RemoveChild>("RemoveChild");
    Method<&DocNode::GetChildren>("GetChildren");
    Method<&DocNode::GetFirstChild>("GetFirstChild");
    Method<&DocNode::GetOrAddChild>("GetOrAddChild");
    Method<&DocNode::FindChildWithValue>("FindChildWithValue");
    Method<&DocNode::GetOrAddChildWithValue>("GetOrAddChildWithValue");
    Method<&DocNode::FindEntry>("FindEntry");
    Method<&DocNode::GetOrAddEntry>("GetOrAddEntry");
    // This is the slot TorvicCallVirtual looks up. DocElement registers no "Write" of its own, so
    // value elements use this one.
    Virtual<&DocNode::Write>("Write");
    Method<&DocNode::WriteAttributes>("WriteAttributes", kTorvicMethodFamily);
    Method<&DocNode::WriteChildren>("WriteChildren", kTorvicMethodFamily);
}

TORVIC_CLASS(kPluginScriptsAssembly, DocElement, DocNode, "", "DocElement", kTorvicTypePublic)
{
    constexpr uint32_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    Field("name", &DocElement::name, kTorvicFieldPrivate);
    Constructor<&DocElement::Construct>();
    Method<&DocElement::get_Name>("get_Name", kAccessor);
    Method<&DocElement::GetValue>("GetValue");
    Method<&DocElement::SetValue>("SetValue");
    Method<&DocElement::GetLabel>("GetLabel");
    Method<&DocElement::SetLabel>("SetLabel");
    Method<&DocElement::GetKind>("GetKind");
    Method<&DocElement::SetKind>("SetKind");
}

TORVIC_CLASS(kPluginScriptsAssembly, RegistryItem, DocNode, "", "RegistryItem", kTorvicTypePublic)
{
    constexpr uint32_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    Field("id", &RegistryItem::id, kTorvicFieldPrivate);
    Field("flag", &RegistryItem::flag, kTorvicFieldPrivate);
    Field("text", &RegistryItem::text, kTorvicFieldPrivate);
    Constructor<&RegistryItem::Construct>();
    Method<&RegistryItem::get_Id>("get_Id", kAccessor);
    Method<&RegistryItem::get_Flag>("get_Flag", kAccessor);
    Method<&RegistryItem::set_Flag>("set_Flag", kAccessor);
    Method<&RegistryItem::get_Text>("get_Text", kAccessor);
    Method<&RegistryItem::set_Text>("set_Text", kAccessor);
    // The registered name, not the C++ name, makes this the override of DocNode's "Write"; under
    // any other name the registry would write items without their template.
    Virtual<&RegistryItem::WriteWithTemplate>("Write");
    Method<&RegistryItem::HasTemplate>("HasTemplate");
}

TORVIC_CLASS(kPluginScriptsAssembly, ItemRegistry, DocNode, "", "ItemRegistry", kTorvicTypePublic)
{
    Field("items", &ItemRegistry::items, kTorvicFieldPrivate);
    Constructor<&ItemRegistry::Construct>();
    Method<&ItemRegistry::Register>("Register");
    Method<&ItemRegistry::Unregister>("Unregister");
    Method<&ItemRegistry::Find>("Find");
    Method<&ItemRegistry::GetOrCreate>("GetOrCreate");
    Method<&ItemRegistry::FirstFlagged>("FirstFlagged");
    Virtual<&ItemRegistry::Write>("Write");
}

TORVIC_CLASS(kPluginScriptsAssembly, DocRoot, DocNode, "", "DocRoot", kTorvicTypePublic)
{
    Field("registry", &DocRoot::registry, kTorvicFieldPrivate);
    Field("values", &DocRoot::values, kTorvicFieldPrivate);
    Constructor<&DocRoot::Construct>();
    Method<&DocRoot::ContainsValue>("ContainsValue");
    Method<&DocRoot::AddValue>("AddValue");
    Method<&DocRoot::RemoveValue>("RemoveValue");
    Method<&DocRoot::Add>("Add");
    Method<&DocRoot::Remove>("Remove");
    Virtual<&DocRoot::Write>("Write");
}
} // namespace Managed

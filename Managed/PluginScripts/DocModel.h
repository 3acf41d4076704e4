#pragma once
// A small document model that scripts build and then write into a class-library XML document:
// nodes with attributes (in insertion order) and child lists grouped by element name, named
// elements, registry items with a flag and a text, the registry keyed by item id, and a root with
// a registry and value elements. Written only, never read back. Main thread.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibXml.h"

#include <cstdint>

namespace Managed
{
struct DocElement;

struct DocNode : System::Object
{
    using Attributes = System::Collections::Generic::Dictionary<TorvicString*, TorvicString*>;
    using Nodes = System::Collections::Generic::List<DocNode*>;
    using Children = System::Collections::Generic::Dictionary<TorvicString*, Nodes*>;

    Attributes* attributes;
    Children* children;

    void Construct();
    void SetAttribute(TorvicString* key, TorvicString* value);
    // The empty text when absent.
    TorvicString* GetAttribute(TorvicString* key);
    void RemoveAttribute(TorvicString* key);
    void AddChild(TorvicString* name, DocNode* node);
    void AddChild(DocElement* element);
    // System.Collections.Generic.KeyNotFoundException when no list has the element's name.
    void RemoveChild(DocElement* element);
    // The stored list, or a new empty one that is not stored.
    Nodes* GetChildren(TorvicString* name);
    DocNode* GetFirstChild(TorvicString* name);
    DocNode* GetOrAddChild(TorvicString* name);
    DocNode* FindChildWithValue(TorvicString* name, TorvicString* text);
    DocNode* GetOrAddChildWithValue(TorvicString* name, TorvicString* text);
    // Entries are "entry" children whose first "key" child holds their value.
    DocNode* FindEntry(TorvicString* text);
    DocNode* GetOrAddEntry(TorvicString* text);
    void Write(System::Xml::XmlDocument* document, System::Xml::XmlElement* target);
    // Attribute keys holding "__" are written with ":" in its place.
    static void WriteAttributes(System::Xml::XmlDocument* document, System::Xml::XmlElement* target, DocNode* node);
    // Children below this node are written by these two functions, not by their own Write.
    static void WriteChildren(System::Xml::XmlDocument* document, System::Xml::XmlElement* target, DocNode* node);
};

struct DocElement : DocNode
{
    TorvicString* name;

    void Construct(TorvicString* elementName);
    TorvicString* get_Name() { return name; }
    TorvicString* GetValue();
    void SetValue(TorvicString* value);
    TorvicString* GetLabel();
    void SetLabel(TorvicString* value);
    TorvicString* GetKind();
    void SetKind(TorvicString* value);
};

struct RegistryItem : DocNode
{
    int32_t id;
    int32_t flag;
    TorvicString* text;

    // The id is the item's own hash code.
    void Construct(int32_t itemFlag, TorvicString* itemText);
    int32_t get_Id() { return id; }
    int32_t get_Flag() { return flag; }
    void set_Flag(int32_t value) { flag = value; }
    TorvicString* get_Text() { return text; }
    void set_Text(TorvicString* value);
    // The override of Write: a flagged item writes a template entry among its children for the
    // time of the writing only.
    void WriteWithTemplate(System::Xml::XmlDocument* document, System::Xml::XmlElement* target);
    // An "entry" element whose "flag" children hold "on"; KeyNotFoundException for an entry
    // without "flag" children.
    static bool HasTemplate(DocElement* element);
};

struct ItemRegistry : DocNode
{
    using Items = System::Collections::Generic::Dictionary<int32_t, RegistryItem*>;

    Items* items;

    void Construct();
    // System.ArgumentException for an id already registered.
    void Register(RegistryItem* item);
    void Unregister(RegistryItem* item);
    RegistryItem* Find(TorvicString* text);
    RegistryItem* GetOrCreate(TorvicString* text);
    RegistryItem* FirstFlagged();
    void Write(System::Xml::XmlDocument* document, System::Xml::XmlElement* target);
};

struct DocRoot : DocNode
{
    using Values = System::Collections::Generic::List<DocElement*>;

    ItemRegistry* registry;
    Values* values;

    void Construct();
    bool ContainsValue(TorvicString* text);
    void AddValue(TorvicString* text);
    void RemoveValue(TorvicString* text);
    void Add(DocElement* element) { values->Add(element); }
    void Remove(DocElement* element) { values->Remove(element); }
    void Write(System::Xml::XmlDocument* document, System::Xml::XmlElement* target);
};
} // namespace Managed

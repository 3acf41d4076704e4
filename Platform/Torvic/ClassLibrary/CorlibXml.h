#pragma once
// System.Xml's document for building and writing XML over tinyxml2: elements and attributes made
// by their document, attribute collections, child elements, and the outer text. Nodes belong to
// the document that made them; the native tree lives as long as the managed document.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System::Xml
{
struct XmlException : SystemException
{
};

struct XmlDocument;

struct XmlNode : Object
{
    XmlDocument* ownerDocument;
    // The tinyxml2 node: the document or an element; null for an attribute.
    void* native;

    XmlDocument* get_OwnerDocument() { return ownerDocument; }
    TorvicString* get_Name();
    // Appends an element to this document or element. System.ArgumentException for a node of
    // another document or one that is no element, System.InvalidOperationException for a second
    // document element.
    XmlNode* AppendChild(XmlNode* newChild);
    // The node's markup, without declaration or indentation.
    TorvicString* get_OuterXml();
};

struct XmlAttribute : XmlNode
{
    TorvicString* name;
    TorvicString* value;
    // The element holding it once appended.
    void* ownerElement;

    TorvicString* get_Value() { return value; }
    void set_Value(TorvicString* text);
};

struct XmlElement;
struct XmlAttributeCollection : Object
{
    XmlElement* element;

    // Appends the attribute, first removing one of the same name. System.ArgumentException for an
    // attribute of another document.
    XmlAttribute* Append(XmlAttribute* node);
    int32_t get_Count();
};

struct XmlElement : XmlNode
{
    XmlAttributeCollection* attributes;

    XmlAttributeCollection* get_Attributes();
    // The value, or the empty text when there is no such attribute.
    TorvicString* GetAttribute(TorvicString* attributeName);
};

struct XmlDocument : XmlNode
{
    void Construct();
    // System.Xml.XmlException for a name that is no XML name (an optional "prefix:" included).
    XmlElement* CreateElement(TorvicString* name);
    XmlAttribute* CreateAttribute(TorvicString* name);
    void Finalize();
};
} // namespace Managed::System::Xml

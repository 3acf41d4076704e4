/*
 * Provides the System.Xml document classes on top of tinyxml2. An XmlDocument owns a native
 * document, and the elements it creates point to native elements that belong to that document and
 * are freed with it. Attributes differ: they hold their name and value as managed strings and
 * reach the native tree when they are appended to an element. Insertions check that both sides
 * come from the same document, and output is produced by tinyxml2's printer.
 */
#include "Platform/Torvic/ClassLibrary/CorlibXml.h"

#include "Platform/Torvic/TorvicInternal.h"

#include <tinyxml2.h>

#include <string>

namespace Managed::System::Xml
{
namespace
{
// Valid for XmlDocument objects between Construct and Finalize.
tinyxml2::XMLDocument* NativeDocument(XmlDocument* document)
{
    return static_cast<tinyxml2::XMLDocument*>(document->native);
}

// The caller must know that the node is an element: a document's native is another type, and
// CreateAttribute sets none.
tinyxml2::XMLElement* NativeElement(XmlNode* node) { return static_cast<tinyxml2::XMLElement*>(node->native); }

TorvicString* XmlText(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }

// Bytes of a multi-byte UTF-8 character have the top bit set, so non-ASCII letters pass byte by
// byte without decoding.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c & 0x80) != 0; }

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A name, or a prefix and a local name around one colon.
void CheckXmlName(const std::string& name)
{
    bool valid = !name.empty();
    // Index where the current part begins; the character there must be a name start. "a:b" passes,
    // while ":a" and "a:" have an empty part, "a:1" starts a part with a digit and "a:b:c" has a
    // second colon.
    size_t partStart = 0;
    int colons = 0;
    for (size_t i = 0; valid && i < name.size(); ++i)
    {
        if (name[i] == ':')
        {
            // The empty-part test comes first; the colon is counted only if it passes.
            valid = i != partStart && ++colons == 1;
            partStart = i + 1;
            continue;
        }
        valid = i == partStart ? IsNameStart(name[i]) : IsNameChar(name[i]);
    }
    // Catches a colon at the very end, after which partStart equals the length.
    valid = valid && partStart < name.size();
    if (!valid)
        TorvicThrow(TorvicClassOf<XmlException>(), ("Invalid XML name '" + name + "'.").c_str());
}

// Sets the owner but not native, which is left to the caller.
template <class T> T* NewXmlNode(XmlDocument* owner)
{
    auto* node = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (node == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    node->ownerDocument = owner;
    return node;
}

void CheckSameDocument(XmlNode* node, XmlDocument* document)
{
    // A document's own ownerDocument is null, so a document passed as the new child is refused
    // here as well.
    if (node->ownerDocument != document)
        TorvicThrow(TorvicClassOf<ArgumentException>(),
                    "The node to be inserted is from a different document context.");
}
} // namespace

TorvicString* XmlNode::get_Name()
{
    // The class tests must come before NativeElement, which fits elements alone.
    if (klass == TorvicClassOf<XmlDocument>())
        return XmlText("#document");
    if (klass == TorvicClassOf<XmlAttribute>())
        return static_cast<XmlAttribute*>(this)->name;
    return XmlText(NativeElement(this)->Name());
}

XmlNode* XmlNode::AppendChild(XmlNode* newChild)
{
    if (newChild == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "Value cannot be null.\nParameter name: newChild");
    // A document has no owner, so it stands for itself in the comparison.
    XmlDocument* document = klass == TorvicClassOf<XmlDocument>() ? static_cast<XmlDocument*>(this) : ownerDocument;
    CheckSameDocument(newChild, document);
    // Must precede the NativeElement casts below, since an attribute can pass the document check.
    if (newChild->klass != TorvicClassOf<XmlElement>() || newChild == this)
        TorvicThrow(TorvicClassOf<ArgumentException>(),
                    "The specified node cannot be inserted as a child of this node.");
    auto* into = static_cast<tinyxml2::XMLNode*>(native);
    // A document takes a single root element. Appending the present root again is allowed and
    // moves it to the end.
    if (this == document && NativeDocument(document)->RootElement() != nullptr &&
        NativeDocument(document)->RootElement() != NativeElement(newChild))
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "This document already has a 'DocumentElement' node.");
    // An ancestor cannot become its own descendant.
    for (const tinyxml2::XMLNode* up = into; up != nullptr; up = up->Parent())
        if (up == NativeElement(newChild))
            TorvicThrow(TorvicClassOf<InvalidOperationException>(),
                        "The new child element is an ancestor of the parent.");
    // tinyxml2 unlinks the node from its former parent first, so an element that is already in the
    // tree is moved, not copied.
    into->InsertEndChild(NativeElement(newChild));
    return newChild;
}

TorvicString* XmlNode::get_OuterXml()
{
    if (klass == TorvicClassOf<XmlAttribute>())
    {
        auto* attribute = static_cast<XmlAttribute*>(this);
        // Compact mode matters for the cut below: it adds no line break that would shift the count
        // from the end.
        tinyxml2::XMLPrinter printer(nullptr, true);
        printer.OpenElement("a");
        // Going through the printer gets quotes and ampersands in the value escaped. The temporary
        // strings live until the end of this statement, long enough for the call.
        printer.PushAttribute(TorvicStringToUtf8(attribute->name).c_str(),
                              TorvicStringToUtf8(attribute->value).c_str());
        printer.CloseElement(true);
        // "<a name="value"/>": the attribute is what lies between "<a " and "/>".
        const std::string text = printer.CStr();
        // Five characters go, three in front and two behind: "<a id="1"/>" has 11, so 6 are taken
        // from index 3, which is id="1".
        return XmlText(text.substr(3, text.size() - 5));
    }
    tinyxml2::XMLPrinter printer(nullptr, true);
    // Visits the node and its whole subtree; for a document that means all its content.
    static_cast<tinyxml2::XMLNode*>(native)->Accept(&printer);
    return XmlText(printer.CStr());
}

void XmlAttribute::set_Value(TorvicString* text)
{
    // Null is stored as the empty string.
    value = text != nullptr ? text : XmlText("");
    // Once Append has set ownerElement, a new value is written through to the native element;
    // before that it is kept in the managed string alone.
    if (ownerElement != nullptr)
        static_cast<tinyxml2::XMLElement*>(ownerElement)
            ->SetAttribute(TorvicStringToUtf8(name).c_str(), TorvicStringToUtf8(value).c_str());
}

XmlAttribute* XmlAttributeCollection::Append(XmlAttribute* node)
{
    if (node == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "Value cannot be null.\nParameter name: node");
    CheckSameDocument(node, element->ownerDocument);
    tinyxml2::XMLElement* target = NativeElement(element);
    const std::string name = TorvicStringToUtf8(node->name);
    // SetAttribute alone would overwrite an existing attribute in place. Deleting it first puts
    // the new one last: appending a="3" to a="1" b="2" gives b="2" a="3".
    target->DeleteAttribute(name.c_str());
    target->SetAttribute(name.c_str(), TorvicStringToUtf8(node->value).c_str());
    // From here on set_Value updates this element as well.
    node->ownerElement = target;
    return node;
}

int32_t XmlAttributeCollection::get_Count()
{
    // Counted from the native list on each call, so it takes linear time and needs no upkeep when
    // attributes change.
    int32_t count = 0;
    for (const tinyxml2::XMLAttribute* a = NativeElement(element)->FirstAttribute(); a != nullptr; a = a->Next())
        ++count;
    return count;
}

XmlAttributeCollection* XmlElement::get_Attributes()
{
    // Created on first use and kept, so repeated calls return the same object. This relies on a
    // new element's field starting out null, as CreateElement does not set it.
    if (attributes == nullptr)
    {
        attributes =
            reinterpret_cast<XmlAttributeCollection*>(torvic_object_new(TorvicClassOf<XmlAttributeCollection>()));
        attributes->element = this;
    }
    return attributes;
}

TorvicString* XmlElement::GetAttribute(TorvicString* attributeName)
{
    const char* found = NativeElement(this)->Attribute(TorvicStringToUtf8(attributeName).c_str());
    // A missing attribute gives the empty string, the same as one whose value is empty.
    return XmlText(found != nullptr ? found : "");
}

void XmlDocument::Construct()
{
    ownerDocument = nullptr;
    native = new tinyxml2::XMLDocument();
}

XmlElement* XmlDocument::CreateElement(TorvicString* name)
{
    // A null name is treated as empty, which CheckXmlName refuses with an XmlException.
    const std::string text = name != nullptr ? TorvicStringToUtf8(name) : "";
    CheckXmlName(text);
    auto* element = NewXmlNode<XmlElement>(this);
    // tinyxml2 does not check names, hence the check above. The element has no parent until
    // AppendChild, but the native document already owns it.
    element->native = NativeDocument(this)->NewElement(text.c_str());
    return element;
}

XmlAttribute* XmlDocument::CreateAttribute(TorvicString* name)
{
    const std::string text = name != nullptr ? TorvicStringToUtf8(name) : "";
    CheckXmlName(text);
    // No native attribute is made here; XmlAttributeCollection::Append creates it from the name
    // and value.
    auto* attribute = NewXmlNode<XmlAttribute>(this);
    attribute->name = XmlText(text);
    attribute->value = XmlText("");
    return attribute;
}

void XmlDocument::Finalize()
{
    // Also frees all elements made by this document, including those that were not appended, so
    // their native pointers end here too.
    delete NativeDocument(this);
    // Makes a second run harmless, since deleting null does nothing.
    native = nullptr;
}

TORVIC_CLASS(kTorvicCorlib, XmlException, SystemException, "System.Xml", "XmlException",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
}

// Abstract, and neither elements nor attributes register a constructor below; instances come from
// the document's Create methods.
TORVIC_CLASS(kTorvicCorlib, XmlNode, Object, "System.Xml", "XmlNode", kTorvicTypePublic | kTorvicTypeAbstract)
{
    constexpr uint32_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    Field("ownerDocument", &XmlNode::ownerDocument, kTorvicFieldPrivate);
    Field("native", &XmlNode::native, kTorvicFieldPrivate);
    Method<&XmlNode::get_OwnerDocument>("get_OwnerDocument", kAccessor);
    Method<&XmlNode::get_Name>("get_Name", kAccessor);
    Method<&XmlNode::AppendChild>("AppendChild");
    Method<&XmlNode::get_OuterXml>("get_OuterXml", kAccessor);
}

TORVIC_CLASS(kTorvicCorlib, XmlAttribute, XmlNode, "System.Xml", "XmlAttribute", kTorvicTypePublic)
{
    constexpr uint32_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    Field("name", &XmlAttribute::name, kTorvicFieldPrivate);
    Field("value", &XmlAttribute::value, kTorvicFieldPrivate);
    Field("ownerElement", &XmlAttribute::ownerElement, kTorvicFieldPrivate);
    Method<&XmlAttribute::get_Value>("get_Value", kAccessor);
    Method<&XmlAttribute::set_Value>("set_Value", kAccessor);
}

TORVIC_CLASS(kTorvicCorlib, XmlAttributeCollection, Object, "System.Xml", "XmlAttributeCollection", kTorvicTypePublic)
{
    Field("element", &XmlAttributeCollection::element, kTorvicFieldPrivate);
    Method<&XmlAttributeCollection::Append>("Append");
    Method<&XmlAttributeCollection::get_Count>("get_Count", kTorvicMethodPublic | kTorvicMethodSpecialName);
}

TORVIC_CLASS(kTorvicCorlib, XmlElement, XmlNode, "System.Xml", "XmlElement", kTorvicTypePublic)
{
    Field("attributes", &XmlElement::attributes, kTorvicFieldPrivate);
    Method<&XmlElement::get_Attributes>("get_Attributes", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&XmlElement::GetAttribute>("GetAttribute");
}

TORVIC_CLASS(kTorvicCorlib, XmlDocument, XmlNode, "System.Xml", "XmlDocument", kTorvicTypePublic)
{
    Constructor<&XmlDocument::Construct>();
    Method<&XmlDocument::CreateElement>("CreateElement");
    Method<&XmlDocument::CreateAttribute>("CreateAttribute");
    // Releases the native document, which the runtime does not manage itself.
    Finalizer<&XmlDocument::Finalize>();
}
} // namespace Managed::System::Xml

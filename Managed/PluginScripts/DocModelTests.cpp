// The document model: attributes and children, entries, the registry, the root's values, and the
// XML each writes.
#include "Managed/PluginScripts/DocModel.h"

#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace DocModelTests
{
using namespace Managed;
using CoreModuleValueTests::ThrownClass;
using System::Xml::XmlDocument;
using System::Xml::XmlElement;

// Fixture whose helpers create script objects directly and turn a node into XML text that the
// tests can compare.
class DocModelTest : public testing::Test
{
  protected:
    // The helpers below allocate script strings and objects, so the runtime has to be up before a
    // test body runs.
    void SetUp() override { EnsureTestScriptingRuntime(); }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    template <class T> static T* New() { return reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>())); }
    // With a null value SetValue is not called, so the element has no value at all, which is
    // different from an empty one.
    static DocElement* Element(const char* name, const char* value = nullptr)
    {
        auto* element = New<DocElement>();
        element->Construct(Text(name));
        if (value != nullptr)
            element->SetValue(Text(value));
        return element;
    }
    // The node written into a fresh document's "doc" element.
    static std::string Written(DocNode* node)
    {
        // Each call starts from a new document, so one node can be written twice and the two
        // results compared.
        auto* document = New<XmlDocument>();
        document->Construct();
        XmlElement* target = document->CreateElement(Text("doc"));
        document->AppendChild(target);
        // The virtual call runs the node's own Write. It fills the given target, so the node's
        // name does not show: an element named "node" comes out as doc.
        TorvicCallVirtual<&DocNode::Write>(node, document, target);
        return TorvicStringToUtf8(document->get_OuterXml());
    }
};

TEST_F(DocModelTest, AttributesChildrenAndEntries)
{
    DocElement* node = Element("node");
    // Setting "b" a second time replaces "1" with "3", so a single b="3" is written at the end.
    node->SetAttribute(Text("b"), Text("1"));
    node->SetAttribute(Text("a"), Text("2"));
    node->SetAttribute(Text("b"), Text("3"));
    EXPECT_EQ(TorvicStringToUtf8(node->GetAttribute(Text("b"))), "3");
    EXPECT_EQ(TorvicStringToUtf8(node->GetAttribute(Text("none"))), "");
    node->RemoveAttribute(Text("a"));
    // The label is kept as an attribute, as the XML below shows. The kind is never set, reads as
    // empty text and is not written.
    node->SetLabel(Text("L"));
    EXPECT_EQ(TorvicStringToUtf8(node->GetLabel()), "L");
    EXPECT_EQ(TorvicStringToUtf8(node->GetKind()), "");

    // A missing name gives a new list, not stored.
    DocNode::Nodes* none = node->GetChildren(Text("child"));
    EXPECT_EQ(none->get_Count(), 0);
    none->Add(Element("child"));
    EXPECT_EQ(node->GetChildren(Text("child"))->get_Count(), 0);
    EXPECT_EQ(node->GetFirstChild(Text("child")), nullptr);

    // Unlike GetChildren, this stores what it makes: the second call returns the same node.
    DocNode* made = node->GetOrAddChild(Text("child"));
    EXPECT_EQ(node->GetOrAddChild(Text("child")), made);
    // A child of that name exists but has no value, so "red" does not match it and a second child
    // is added. The count of 2 below shows that the failed searches added nothing.
    DocNode* red = node->GetOrAddChildWithValue(Text("child"), Text("red"));
    EXPECT_NE(red, made);
    EXPECT_EQ(node->GetOrAddChildWithValue(Text("child"), Text("red")), red);
    EXPECT_EQ(node->FindChildWithValue(Text("child"), Text("blue")), nullptr);
    // The first child has no value at all: it never matches, not even the empty text.
    EXPECT_EQ(node->FindChildWithValue(Text("child"), Text("")), nullptr);
    EXPECT_EQ(node->GetChildren(Text("child"))->get_Count(), 2);

    // An entry is a child named "entry" with a "key" child that holds its name, here "alpha".
    DocNode* entry = node->GetOrAddEntry(Text("alpha"));
    EXPECT_EQ(node->GetOrAddEntry(Text("alpha")), entry);
    EXPECT_EQ(node->FindEntry(Text("alpha")), entry);
    EXPECT_EQ(node->FindEntry(Text("beta")), nullptr);
    // An entry without a key child has the empty text as its value.
    DocElement* bare = Element("entry");
    node->AddChild(bare);
    EXPECT_EQ(node->FindEntry(Text("")), bare);
    node->RemoveChild(bare);
    EXPECT_EQ(node->FindEntry(Text("")), nullptr);
    // The node holds no children named "stranger", and the removal raises an error instead of
    // being ignored.
    EXPECT_EQ(ThrownClass([&] { node->RemoveChild(Element("stranger")); }), "KeyNotFoundException");

    EXPECT_EQ(Written(node), "<doc b=\"3\" label=\"L\"><child/><child value=\"red\"/>"
                             "<entry><key value=\"alpha\"/></entry></doc>");
}

// Keys with "__" are written with ":"; the others unchanged; children below the top through the
// model's own two writers, whatever their class.
TEST_F(DocModelTest, WritingMapsKeysAndWritesChildrenInOrder)
{
    DocElement* node = Element("node");
    node->SetAttribute(Text("xml__lang"), Text("en"));
    node->SetAttribute(Text("plain"), Text("p"));
    node->SetAttribute(Text("my__key"), Text("x"));
    DocElement* first = Element("first", "1");
    first->AddChild(Element("inner", "i"));
    node->AddChild(first);
    // Added between the two "first" elements but written after both: children are grouped by name,
    // and the groups follow the order in which each name was first added.
    node->AddChild(Element("second", "2"));
    node->AddChild(Element("first", "3"));
    auto* flagged = New<RegistryItem>();
    flagged->Construct(1, Text("deep"));
    // The name passed here becomes the element name. Only the item's text is written, as its
    // value, with no template entry.
    node->AddChild(Text("nested"), flagged);
    EXPECT_EQ(Written(node), "<doc xml:lang=\"en\" plain=\"p\" my:key=\"x\"><first value=\"1\"><inner value=\"i\"/>"
                             "</first><first value=\"3\"/><second value=\"2\"/><nested value=\"deep\"/></doc>");

    // A key that maps to no XML name is the XML document's error.
    DocElement* bad = Element("bad");
    // Each "__" is replaced, giving "a:b:c", and a qualified XML name may hold only one colon.
    bad->SetAttribute(Text("a__b__c"), Text("x"));
    EXPECT_EQ(ThrownClass([&] { Written(bad); }), "XmlException");
}

TEST_F(DocModelTest, TheRegistryAndAFlaggedItemsTemplate)
{
    auto* registry = New<ItemRegistry>();
    registry->Construct();
    RegistryItem* one = registry->GetOrCreate(Text("one"));
    EXPECT_EQ(registry->GetOrCreate(Text("one")), one);
    EXPECT_EQ(one->get_Flag(), 0);
    // A created item takes its id from its own hash code, read here through the virtual call.
    EXPECT_EQ(one->get_Id(), TorvicCallVirtual<&System::Object::GetHashCode>(one));
    RegistryItem* two = registry->GetOrCreate(Text("two"));
    EXPECT_EQ(registry->FirstFlagged(), nullptr);
    // A flag other than 0 counts as flagged; until now both items had 0, so FirstFlagged found
    // none.
    two->set_Flag(5);
    EXPECT_EQ(registry->FirstFlagged(), two);
    // The registry already holds an item with the text "one", and registering it again is refused.
    EXPECT_EQ(ThrownClass([&] { registry->Register(one); }), "ArgumentException");
    // Changing the text also moves the item to its new key, so the old text no longer finds it.
    two->set_Text(Text("zwei"));
    EXPECT_EQ(registry->Find(Text("two")), nullptr);
    EXPECT_EQ(registry->Find(Text("zwei")), two);

    // The template is written but not kept: twice the same XML, the children as before.
    const std::string expected = "<doc><item value=\"one\"/><item value=\"zwei\"><entry><key value=\"template\"/>"
                                 "<flag value=\"on\"/></entry></item></doc>";
    EXPECT_EQ(Written(registry), expected);
    EXPECT_EQ(Written(registry), expected);
    EXPECT_EQ(two->GetChildren(Text("entry"))->get_Count(), 0);
    EXPECT_EQ(TorvicStringToUtf8(two->GetAttribute(Text("value"))), "zwei");
    registry->Unregister(one);
    EXPECT_EQ(registry->Find(Text("one")), nullptr);

    DocElement* entry = Element("entry");
    entry->AddChild(Element("flag", "off"));
    EXPECT_FALSE(RegistryItem::HasTemplate(entry));
    // The "off" flag is still the first one, so a later "on" is enough for a template.
    entry->AddChild(Element("flag", "on"));
    EXPECT_TRUE(RegistryItem::HasTemplate(entry));
    // This element has no flag child either but gives false without an error, so the name is
    // tested before the flag is looked up.
    EXPECT_FALSE(RegistryItem::HasTemplate(Element("other")));
    EXPECT_EQ(ThrownClass([&] { RegistryItem::HasTemplate(Element("entry")); }), "KeyNotFoundException");
}

TEST_F(DocModelTest, TheRootsValuesAndItsWriting)
{
    auto* root = New<DocRoot>();
    root->Construct();
    root->SetAttribute(Text("version"), Text("1"));
    // AddValue skips a text that is already there, while Add below keeps duplicates.
    root->AddValue(Text("a"));
    root->AddValue(Text("a"));
    EXPECT_EQ(root->values->get_Count(), 1);
    root->Add(Element("value", "b"));
    root->Add(Element("value", "b"));
    root->Add(Element("value", "c"));
    // Now "b" stands twice in a row and once after "c". RemoveValue must take out all three,
    // including the neighbour that moves up after a removal, which leaves "a" and "c".
    root->Add(Element("value", "b"));
    EXPECT_TRUE(root->ContainsValue(Text("b")));
    root->RemoveValue(Text("b"));
    EXPECT_FALSE(root->ContainsValue(Text("b")));
    EXPECT_EQ(root->values->get_Count(), 2);
    root->registry->GetOrCreate(Text("r"));
    root->AddChild(Element("note", "n"));
    DocElement* extra = Element("value", "d");
    root->Add(extra);
    root->Remove(extra);

    // The order is fixed by section and not by time of adding: attributes, plain children, the
    // registry's items, then the values, although "note" was added after them.
    EXPECT_EQ(Written(root), "<doc version=\"1\"><note value=\"n\"/><items><item value=\"r\"/></items>"
                             "<value value=\"a\"/><value value=\"c\"/></doc>");
}
} // namespace DocModelTests

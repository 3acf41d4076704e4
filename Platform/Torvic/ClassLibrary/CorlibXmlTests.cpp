/*
 * Checks the managed XML classes by building small trees through a document and comparing the
 * markup they write. Each test gets a fresh document from the fixture, while the runtime
 * underneath is shared by the whole process. The first test follows accepted nodes from creation
 * through appending to the output text. The second collects the class names of the exceptions
 * raised for refused input, then confirms that the tree still holds just the accepted nodes.
 */
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/ClassLibrary/CorlibXml.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <cstring>

namespace CorlibXmlTests
{
using namespace Managed::System::Xml;

class CorlibXml : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Runs before each test; calls after the first return the existing domain, so repeating it
        // is harmless.
        torvic_init("TORVIC Root Domain", nullptr);
        m_Document = NewDocument();
    }
    static XmlDocument* NewDocument()
    {
        // Allocation gives a zeroed instance and runs no constructor, so Construct has to follow
        // before the document is used.
        auto* document = reinterpret_cast<XmlDocument*>(torvic_object_new(TorvicClassOf<XmlDocument>()));
        document->Construct();
        return document;
    }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    // The attribute belongs to m_Document, so it can be appended just to elements of that
    // document.
    XmlAttribute* Attribute(const char* name, const char* value)
    {
        XmlAttribute* attribute = m_Document->CreateAttribute(Text(name));
        attribute->set_Value(Text(value));
        return attribute;
    }
    XmlDocument* m_Document = nullptr;
};

TEST_F(CorlibXml, BuildsElementsAndAttributesAndWritesThemOut)
{
    XmlElement* root = m_Document->CreateElement(Text("root"));
    m_Document->AppendChild(root);
    XmlElement* child = m_Document->CreateElement(Text("item"));
    root->AppendChild(child);
    child->get_Attributes()->Append(Attribute("id", "1"));
    child->get_Attributes()->Append(Attribute("xml:lang", "en"));
    // Kept in a variable because its value is changed after the append. The text mixes <, & and
    // quotes to exercise escaping.
    XmlAttribute* late = Attribute("note", "a<b & \"c\"");
    child->get_Attributes()->Append(late);
    root->AppendChild(m_Document->CreateElement(Text("empty")));

    EXPECT_EQ(TorvicStringToUtf8(m_Document->get_OuterXml()),
              "<root><item id=\"1\" xml:lang=\"en\" note=\"a&lt;b &amp; &quot;c&quot;\"/><empty/></root>");
    EXPECT_EQ(TorvicStringToUtf8(child->GetAttribute(Text("xml:lang"))), "en");
    EXPECT_EQ(TorvicStringToUtf8(child->GetAttribute(Text("missing"))), "");
    EXPECT_EQ(child->get_Attributes()->get_Count(), 3);
    EXPECT_EQ(TorvicStringToUtf8(child->get_Name()), "item");
    EXPECT_EQ(TorvicStringToUtf8(late->get_OuterXml()), "note=\"a&lt;b &amp; &quot;c&quot;\"");

    // A value set after the append reaches the element; a second attribute of a name replaces
    // the first and goes to the end.
    late->set_Value(Text("later"));
    // Starting from id, xml:lang, note, the old id is dropped and the new one lands last, giving
    // xml:lang, note, id.
    child->get_Attributes()->Append(Attribute("id", "2"));
    EXPECT_EQ(TorvicStringToUtf8(child->get_OuterXml()), "<item xml:lang=\"en\" note=\"later\" id=\"2\"/>");
}

TEST_F(CorlibXml, RefusesBadNamesForeignNodesAndASecondRoot)
{
    // Covers empty text, a leading digit, a space, an empty part on either side of the colon, two
    // colons, and markup characters.
    for (const char* bad : {"", "1a", "a b", "a:", ":a", "a:b:c", "<x>", "a=b"})
    {
        EXPECT_EQ(CorlibRaisedClassName([&] { m_Document->CreateElement(Text(bad)); }), "XmlException") << bad;
        EXPECT_EQ(CorlibRaisedClassName([&] { m_Document->CreateAttribute(Text(bad)); }), "XmlException") << bad;
    }
    EXPECT_EQ(CorlibRaisedClassName([&] { m_Document->CreateElement(nullptr); }), "XmlException");
    // An empty class name means nothing was raised. The last name has non-ASCII letters, written
    // as UTF-8 bytes.
    for (const char* good : {"a", "_a.b-c1", "p:local", "\xc3\xa9t\xc3\xa9"})
        EXPECT_EQ(CorlibRaisedClassName([&] { m_Document->CreateElement(Text(good)); }), "") << good;

    XmlDocument* other = NewDocument();
    XmlElement* root = m_Document->CreateElement(Text("root"));
    m_Document->AppendChild(root);
    EXPECT_EQ(CorlibRaisedClassName([&] { root->AppendChild(other->CreateElement(Text("x"))); }), "ArgumentException");
    XmlAttribute* foreign = other->CreateAttribute(Text("a"));
    EXPECT_EQ(CorlibRaisedClassName([&] { root->get_Attributes()->Append(foreign); }), "ArgumentException");
    // The document matches here; the refusal comes from the node being an attribute rather than an
    // element.
    EXPECT_EQ(CorlibRaisedClassName([&] { root->AppendChild(m_Document->CreateAttribute(Text("a"))); }),
              "ArgumentException");
    EXPECT_EQ(CorlibRaisedClassName([&] { m_Document->AppendChild(m_Document->CreateElement(Text("second"))); }),
              "InvalidOperationException");
    XmlElement* inner = m_Document->CreateElement(Text("inner"));
    root->AppendChild(inner);
    // root already contains inner, so accepting this would make a cycle.
    EXPECT_EQ(CorlibRaisedClassName([&] { inner->AppendChild(root); }), "InvalidOperationException");
    EXPECT_EQ(CorlibRaisedClassName([&] { root->AppendChild(nullptr); }), "ArgumentNullException");
    // Neither the refused nodes nor the failed move left a trace in the tree.
    EXPECT_EQ(TorvicStringToUtf8(m_Document->get_OuterXml()), "<root><inner/></root>");
}
} // namespace CorlibXmlTests

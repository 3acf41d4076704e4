/*
 * Checks the serialized form of a text asset byte by byte and then reads it back in two ways. Each
 * case writes an asset named "ab", compares count, content and padding, and loads the bytes into
 * fresh assets, once directly and once guided by a type tree. The second test looks at the type
 * tree alone. The fixture keeps the assets it makes and destroys them when a test ends.
 */
#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class TextAssetEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        TypeRegistry& registry = GetTypeRegistry();
        RegisterAllClasses(registry);
        REGISTER_CLASS(TextAsset);
        // Initialize comes last, after both the general classes and TextAsset are registered.
        registry.Initialize();
    }
};
testing::Environment* const g_TextAssetEnvironment = testing::AddGlobalTestEnvironment(new TextAssetEnvironment);

class TextAssetTest : public testing::Test
{
  protected:
    ~TextAssetTest() override
    {
        // Runs even when an ASSERT leaves the test early, so the assets are released in that case
        // too.
        for (TextAsset* asset : m_Made)
            DestroySingleObject(asset);
    }
    TextAsset& Make()
    {
        m_Made.push_back(static_cast<TextAsset*>(
            Object::Produce(nullptr, TextAsset::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)));
        // The vector holds pointers, so references handed out earlier stay valid when it grows.
        return *m_Made.back();
    }
    std::vector<TextAsset*> m_Made;
};

// The size is passed along because the bytes may contain NUL, which would otherwise end the text.
EngineString Text(const std::string& bytes) { return EngineString(bytes.data(), bytes.size()); }

// The name "ab" takes 4 bytes of count, 2 of text and 2 of padding.
constexpr size_t kScriptOffset = 8;

int32_t ReadInt32(const InMemoryTransfer::Bytes& bytes, size_t offset)
{
    int32_t value = 0;
    // Copied and not cast, since a position in a byte buffer need not be aligned for an int32_t.
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

TEST_F(TextAssetTest, TheTextIsStoredAsCountBytesAndPaddingAndReadsBackWithNulBytes)
{
    const struct
    {
        // The padding fills up to a multiple of 4: 5 bytes need 3 and 6 need 2, while 4 and 0 need
        // none. The texts with NULs give their length, as a plain literal would stop at the first
        // one.
        std::string text;
        size_t padding;
    } cases[] = {
        {"hello", 3},
        {std::string("a\0b\0\0c", 6), 2},
        {std::string("\0\0\0\0", 4), 0},
        {"", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.size());
        TextAsset& asset = Make();
        asset.SetName("ab");
        asset.SetScriptText(Text(c.text));
        const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{asset});
        // For "hello" this is 8 + 4 + 5 + 3 = 20. It is an ASSERT because the lines below index
        // into the bytes.
        ASSERT_EQ(bytes.size(), kScriptOffset + 4 + c.text.size() + c.padding);
        EXPECT_EQ(ReadInt32(bytes, kScriptOffset), static_cast<int32_t>(c.text.size()));
        EXPECT_EQ(std::string(bytes.begin() + kScriptOffset + 4, bytes.begin() + kScriptOffset + 4 + c.text.size()),
                  c.text);
        for (size_t i = 0; i < c.padding; ++i)
            EXPECT_EQ(bytes[kScriptOffset + 4 + c.text.size() + i], 0);

        TextAsset& read = Make();
        // The count read must equal the whole size, so the reader has to consume the trailing
        // padding too.
        EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}), bytes.size());
        EXPECT_STREQ(read.GetName(), "ab");
        EXPECT_EQ(std::string(read.GetScriptText().c_str(), read.GetScriptText().size()), c.text);

        // The tree describes the same layout that was written, so the checked read must succeed
        // without reporting a failure.
        TypeTree tree;
        BuildTypeTreeForObject(asset, tree, 0);
        TextAsset& checked = Make();
        bool failed = false;
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{checked}, 0, &failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(std::string(checked.GetScriptText().c_str(), checked.GetScriptText().size()), c.text);
    }
}

TEST_F(TextAssetTest, TheTypeTreeMarksTheTextAsRawBytesAfterTheName)
{
    TextAsset& asset = Make();
    TypeTree tree;
    BuildTypeTreeForObject(asset, tree, 0);
    EXPECT_STREQ(tree.Root().GetType(), "TextAsset");
    const TypeTreeIterator name = tree.Root().Children();
    EXPECT_STREQ(name.GetName(), "m_Name");
    const TypeTreeIterator script = name.Next();
    ASSERT_FALSE(script.IsNull());
    EXPECT_STREQ(script.GetName(), "m_Script");
    EXPECT_STREQ(script.GetType(), "string");
    // The mask demands both bits and ignores others; 0x4000000 is the flag for bytes that need not
    // be valid UTF-8.
    EXPECT_EQ(script.GetNode().m_MetaFlag & 0x4000001u, 0x4000001u);
    const TypeTreeIterator array = script.Children();
    EXPECT_STREQ(array.GetName(), "Array");
    EXPECT_EQ(array.GetNode().m_MetaFlag & 1u, 1u);
    // The element node is the second child of the array, hence the step past the first.
    EXPECT_STREQ(array.Children().Next().GetName(), "data");
    EXPECT_STREQ(array.Children().Next().GetType(), "char");
    // Nothing may follow the text among the asset's fields.
    EXPECT_TRUE(script.Next().IsNull());
    EXPECT_EQ(TextAsset::GetClassType()->persistentTypeID, 49);
}
} // namespace

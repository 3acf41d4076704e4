// UTF16String over the managed runtime's string record: referring to its characters.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/TestSupport/TrackedLabel.h"
#include "Runtime/Utilities/UTF16String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<char16_t> Units(const UTF16String& s) { return std::vector<char16_t>(s.data(), s.data() + s.length()); }

// A managed string record as the runtime lays it out, with room for its characters.
struct ManagedStringBuffer
{
    // The characters start inside the record and run on past its fixed part, so the extra 32 bytes
    // guarantee room for 16 units. A test text must fit in that, since the constructor copies
    // without checking the length.
    alignas(TorvicString) unsigned char bytes[sizeof(TorvicString) + 16 * sizeof(char16_t)] = {};

    explicit ManagedStringBuffer(const std::u16string& text)
    {
        TorvicString* record = get();
        record->length = static_cast<int32_t>(text.size());
        std::memcpy(record->chars, text.data(), text.size() * sizeof(char16_t));
    }
    TorvicString* get() { return reinterpret_cast<TorvicString*>(bytes); }
};

TEST(UTF16String, ManagedStringsAreReferencedNotCopied)
{
    ManagedStringBuffer managed(u"h\u00E9llo");
    // Starting with an owned buffer makes the later owns_data check meaningful, because the
    // assignment has to give that buffer up.
    UTF16String s("an owned buffer first", kMemUtility);
    s.AssignFromScriptingString(managed.get());
    EXPECT_EQ(managed.get()->chars, s.data());
    EXPECT_EQ(5, s.length());
    EXPECT_FALSE(s.owns_data());

    // A copy of a referenced string owns its characters.
    UTF16String copy(s, kMemUtility);
    EXPECT_NE(s.data(), copy.data());
    EXPECT_EQ((std::vector<char16_t>{u'h', 0xE9, u'l', u'l', u'o'}), Units(copy));

    // An empty managed string ends up like a null one, with null data and not a pointer to the
    // record's characters.
    ManagedStringBuffer emptyManaged(u"");
    s.AssignFromScriptingString(emptyManaged.get());
    EXPECT_EQ(nullptr, s.data());
    EXPECT_EQ(0, s.length());
    s.AssignFromScriptingString(static_cast<const TorvicString*>(nullptr));
    EXPECT_EQ(nullptr, s.data());
    EXPECT_FALSE(s.owns_data());
}

TEST(UTF16String, ReferringToAManagedStringFreesTheOwnedBuffer)
{
    TrackedLabel label;
    {
        UTF16String copy("h\xC3\xA9llo", label);
        UTF16String other(copy, label);
        // The literal's conversion and the copy hold one block each.
        EXPECT_EQ(2, label.live_blocks());

        ManagedStringBuffer managed(u"abc");
        other.AssignFromScriptingString(managed.get());
        // Referring takes no block and releases the one held by other, so only the block of copy
        // remains.
        EXPECT_EQ(1, label.live_blocks());
    }
    EXPECT_EQ(0, label.live_blocks());
}

} // namespace

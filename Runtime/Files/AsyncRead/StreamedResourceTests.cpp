/*
 * Writes a StreamedResource to its stream form, reads it back and checks the type tree built from
 * the same Transfer method, so a change in field order, width or name shows up here.
 */
#include "Runtime/Files/AsyncRead/StreamedResource.h"

#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <gtest/gtest.h>

namespace
{
TEST(StreamedResource, StreamFormAndTypeTree)
{
    StreamedResource resource;
    resource.m_Source = "archive:/CAB-1/CAB-1.resS";
    // Equals 2^32, one more than 32 bits can hold, so an offset cut to 32 bits would come back as
    // 0.
    resource.m_Offset = 0x100000000ull;
    resource.m_Size = 77;
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(resource);
    // Length, 25 characters padded to 28, two 8-byte values.
    EXPECT_EQ(bytes.size(), 4u + 28u + 16u);
    StreamedResource read;
    EXPECT_EQ(InMemoryTransfer::ReadStream(bytes, read), bytes.size());
    EXPECT_EQ(read, resource);

    const TypeTree tree = InMemoryTransfer::BuildTree(resource);
    const TypeTreeIterator source = tree.Root().Children();
    EXPECT_STREQ(tree.Root().GetType(), "StreamedResource");
    EXPECT_STREQ(source.GetType(), "string");
    // Siblings follow the order of the calls in Transfer.
    EXPECT_STREQ(source.Next().GetName(), "m_Offset");
    EXPECT_STREQ(source.Next().GetType(), "UInt64");
    EXPECT_STREQ(source.Next().Next().GetName(), "m_Size");

    StreamedResource other = resource;
    other.m_Size = 78;
    EXPECT_NE(other, resource);
}
} // namespace

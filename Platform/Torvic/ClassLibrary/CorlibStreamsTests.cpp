/*
 * Exercises the memory stream in two tests. One writes, seeks and reads back through a growable
 * stream; the other checks that fixed, read-only and closed streams raise instead of doing what
 * they cannot. Streams are allocated bare, so a test must call a Construct overload before any
 * other method, and that choice decides whether the stream can grow or be written. Refusals are
 * compared by the class name of the raised exception.
 */
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibStreams.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace CorlibStreamsTests
{
using namespace Managed::System::IO;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

class CorlibStreams : public ::testing::Test
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
    // Only allocates: the caller picks the Construct overload.
    static MemoryStream* NewStream()
    {
        return reinterpret_cast<MemoryStream*>(torvic_object_new(TorvicClassOf<MemoryStream>()));
    }
    static TorvicArrayOf<uint8_t>* Bytes(const std::string& text)
    {
        auto* array = TorvicNewArrayOf<uint8_t>(static_cast<int32_t>(text.size()));
        for (size_t i = 0; i < text.size(); ++i)
            TorvicArrayAt(array, static_cast<int64_t>(i)) = static_cast<uint8_t>(text[i]);
        return array;
    }
    // Reads count elements from the start, so count must not exceed the array's length.
    static std::string Text(TorvicArrayOf<uint8_t>* array, int32_t count)
    {
        std::string text;
        for (int32_t i = 0; i < count; ++i)
            text += static_cast<char>(TorvicArrayAt(array, i));
        return text;
    }
};

TEST_F(CorlibStreams, AGrowableStreamWritesSeeksAndReadsBack)
{
    MemoryStream* stream = NewStream();
    stream->Construct();
    stream->Write(Bytes("hello world"), 0, 11);
    EXPECT_EQ(stream->get_Length(), 11);
    // 11 - 5 = 6, which leaves the five bytes of "world" to read.
    EXPECT_EQ(stream->Seek(-5, SeekOrigin::End), 6);
    auto* out = TorvicNewArrayOf<uint8_t>(8);
    // Seven bytes are asked for and five are left. They land in elements 1 to 5, so the next check
    // drops element 0.
    EXPECT_EQ(stream->Read(out, 1, 7), 5) << "only what is left";
    EXPECT_EQ(Text(out, 6).substr(1), "world");
    EXPECT_EQ(stream->Read(out, 0, 4), 0) << "at the end";

    // Writing past the end leaves zeros between.
    stream->set_Position(13);
    // Position 13 is two past the length of 11: elements 11 and 12 become the gap and the length
    // becomes 14.
    stream->Write(Bytes("!"), 0, 1);
    TorvicArrayOf<uint8_t>* all = stream->ToArray();
    // Asserted rather than expected, because the element reads below need all 14 bytes.
    ASSERT_EQ(TorvicArrayLength(all), 14);
    EXPECT_EQ(TorvicArrayAt(all, 11), 0);
    EXPECT_EQ(TorvicArrayAt(all, 13), '!');
}

TEST_F(CorlibStreams, FixedReadOnlyAndClosedStreamsRefuseWhatTheyCannotDo)
{
    MemoryStream* fixed = NewStream();
    fixed->Construct(Bytes("abcd"));
    fixed->Seek(2, SeekOrigin::Begin);
    // Two bytes from position 2 end exactly at the array's size of 4, so the next single byte has
    // no room.
    fixed->Write(Bytes("XY"), 0, 2);
    EXPECT_EQ(Text(fixed->ToArray(), 4), "abXY");
    EXPECT_EQ(CorlibRaisedClassName([&] { fixed->Write(Bytes("Z"), 0, 1); }), "NotSupportedException");

    MemoryStream* readOnly = NewStream();
    readOnly->Construct(Bytes("abcd"), false);
    EXPECT_FALSE(readOnly->get_CanWrite());
    EXPECT_EQ(CorlibRaisedClassName([&] { readOnly->Write(Bytes("Z"), 0, 1); }), "NotSupportedException");

    // These need the stream still open, so they run before Dispose. The range case asks for
    // elements 1 and 2 of a two-byte array.
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* raises;
    } cases[] = {
        {"a seek before the start", [&] { readOnly->Seek(-1, SeekOrigin::Begin); }, "ArgumentException"},
        {"a null buffer", [&] { readOnly->Read(nullptr, 0, 1); }, "ArgumentNullException"},
        {"a range past the buffer", [&] { readOnly->Read(Bytes("ab"), 1, 2); }, "ArgumentException"},
        {"a negative count", [&] { readOnly->Read(Bytes("ab"), 0, -1); }, "ArgumentOutOfRangeException"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CorlibRaisedClassName(test.call), test.raises) << test.what;

    readOnly->Dispose();
    EXPECT_FALSE(readOnly->get_CanRead());
    EXPECT_FALSE(readOnly->get_CanSeek());
    EXPECT_EQ(CorlibRaisedClassName([&] { readOnly->get_Length(); }), "InvalidOperationException");
}
} // namespace CorlibStreamsTests

/*
 * Runs the stream helpers against a memory stream for the results, and against null, closed and
 * forward-only streams for the failures. The forward-only class is registered in an assembly of
 * its own, and the fixture starts the scripting runtime before each test.
 */
#include "Managed/EngineApi/core/CoreModuleManagedStreamHelpers.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <gtest/gtest.h>

#include <functional>

namespace Managed::StreamHelperTests
{
// Readable but not seekable.
struct ForwardOnlyStream : System::IO::Stream
{
    // The sole override; the refusal as unseekable rests on the inherited get_CanSeek answering
    // false.
    bool get_CanRead() { return true; }
};

TORVIC_CLASS("StreamHelperTests.dll", ForwardOnlyStream, System::IO::Stream, "StreamHelperTests", "ForwardOnlyStream",
             kTorvicTypePublic)
{
    // The helpers dispatch through the managed class, and the C++ method is not virtual, so
    // without this registration the override would not be reached.
    Virtual<&ForwardOnlyStream::get_CanRead>("get_CanRead", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
} // namespace Managed::StreamHelperTests

namespace CoreModuleManagedStreamHelpersTests
{
using CoreModuleValueTests::ThrownClass;
using Managed::StreamHelperTests::ForwardOnlyStream;
using Managed::System::IO::MemoryStream;
using Managed::VorunEngine::ManagedStreamHelpers;

class ManagedStreamHelpersTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }
    // The bytes run from 1 to length, so position p holds p + 1 and a copied byte differs from a
    // new array's zeros.
    static MemoryStream* StreamOf(int32_t length)
    {
        auto* stream = reinterpret_cast<MemoryStream*>(torvic_object_new(TorvicClassOf<MemoryStream>()));
        auto* bytes = Managed::System::Collections::Generic::TorvicNewArrayOf<uint8_t>(length);
        for (int32_t i = 0; i < length; ++i)
            TorvicArrayAt(bytes, i) = static_cast<uint8_t>(i + 1);
        stream->Construct(bytes, false);
        return stream;
    }
};

TEST_F(ManagedStreamHelpersTest, LengthSeekAndReadAnswerThroughTheResultAddress)
{
    MemoryStream* stream = StreamOf(10);
    int64_t length = 0;
    ManagedStreamHelpers::ManagedStreamLength(stream, &length);
    EXPECT_EQ(length, 10);
    int64_t position = 0;
    // Origin 2 counts from the end: 10 - 4 = 6.
    ManagedStreamHelpers::ManagedStreamSeek(-4, 2, stream, &position);
    EXPECT_EQ(position, 6);
    auto* buffer = Managed::System::Collections::Generic::TorvicNewArrayOf<uint8_t>(8);
    int32_t read = 0;
    // Four bytes remain after position 6, so a request for six returns 4. The first lands at
    // buffer index 2 and holds 6 + 1 = 7.
    ManagedStreamHelpers::ManagedStreamRead(buffer, 2, 6, stream, &read);
    EXPECT_EQ(read, 4);
    EXPECT_EQ(TorvicArrayAt(buffer, 2), 7);
}

TEST_F(ManagedStreamHelpersTest, TheResultAddressIsCheckedBeforeTheStreamAndNothingIsWrittenOnAFailure)
{
    auto* closed = StreamOf(4);
    // A disposed memory stream no longer reports itself readable, so it fails the first of the two
    // capability checks.
    closed->Dispose();
    auto* forwardOnly = reinterpret_cast<ForwardOnlyStream*>(torvic_object_new(TorvicClassOf<ForwardOnlyStream>()));
    // No case could give -7 as a length or position, so a stray write would show.
    int64_t untouched = -7;
    // The first case breaks both rules at once; getting ArgumentException and not
    // ArgumentNullException proves which check ran first.
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* raises;
    } cases[] = {
        {"no result address, no stream", [] { ManagedStreamHelpers::ManagedStreamLength(nullptr, nullptr); },
         "ArgumentException"},
        {"no stream", [&] { ManagedStreamHelpers::ManagedStreamLength(nullptr, &untouched); }, "ArgumentNullException"},
        {"an unreadable stream", [&] { ManagedStreamHelpers::ManagedStreamSeek(0, 0, closed, &untouched); },
         "ArgumentException"},
        {"an unseekable stream", [&] { ManagedStreamHelpers::ManagedStreamLength(forwardOnly, &untouched); },
         "ArgumentException"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ThrownClass(test.call), test.raises) << test.what;
    // One look after the loop is enough, because the cases that pass an address share this
    // variable.
    EXPECT_EQ(untouched, -7);
}
} // namespace CoreModuleManagedStreamHelpersTests

// The calls that only tools use: the console writer prints, the player connection is absent,
// debug lines and gizmos are dropped.
#include "Managed/EngineApi/core/CoreModuleVorunLogWriter.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using PlayerToolsBindingsTest = BindingTest;

// Watches the console and the log side by side: written text has to show up in the first while the
// entry count of the second stays at 0.
TEST_F(PlayerToolsBindingsTest, TheLogWriterPrintsWithoutALogEntryAndThePlayerIsNeverConnected)
{
    LogCapture log;
    ConsoleCapture console;
    // The percent sign is there to catch text being used as a format string, where "% w" would be
    // taken for a conversion and not printed as it stands.
    Icall<void(ScriptingStringPtr)>("VorunEngine.VorunLogWriter::WriteStringToVorunLogImpl(System.String)")(
        ScriptingStringNew("100% written"));
    EXPECT_NE(console.GetText().find("100% written"), std::string::npos);
    EXPECT_EQ(log.GetCount(), 0u);

    // Console writes through the installed managed writer: the raw print only.
    Managed::VorunEngine::ClassLibraryInitializer::Init();
    Managed::System::Console::Write(ScriptingStringNew("console text"));
    // A null string must add nothing: the text expected below has "console text" followed directly
    // by "yz".
    Managed::System::Console::Write(nullptr);
    auto* chars = Managed::System::Collections::Generic::TorvicNewArrayOf<char16_t>(3);
    for (int32_t i = 0; i < 3; ++i)
        TorvicArrayAt(chars, i) = static_cast<char16_t>(u'x' + i);
    using WriteRange = void (Managed::System::IO::TextWriter::*)(TorvicArrayOf<char16_t>*, int32_t, int32_t);
    // The array holds x, y and z, so start 1 with count 2 writes "yz". The member pointer cast
    // picks this overload of Write, and the virtual call reaches whichever writer Console
    // currently has as its output.
    TorvicCallVirtual<static_cast<WriteRange>(&Managed::System::IO::TextWriter::Write)>(
        Managed::System::Console::get_Out(), chars, 1, 2);
    using WriteChar = void (Managed::System::IO::TextWriter::*)(char16_t);
    TorvicCallVirtual<static_cast<WriteChar>(&Managed::System::IO::TextWriter::Write)>(
        Managed::System::Console::get_Out(), u'!');
    // One search for the joined text covers all four writes: it fails if they come out of order or
    // if a line break or prefix is put between them.
    EXPECT_NE(console.GetText().find("console textyz!"), std::string::npos) << console.GetText();
    EXPECT_EQ(log.GetCount(), 0u);

    // This test does not start listening, so there is no peer. The poll and the disconnect have no
    // result to check; they only have to return.
    EXPECT_FALSE(Icall<bool()>("VorunEngine.PlayerConnectionInternal::IsConnected()")());
    Icall<void()>("VorunEngine.PlayerConnectionInternal::PollInternal()")();
    Icall<void()>("VorunEngine.PlayerConnectionInternal::DisconnectAll()")();
}

TEST_F(PlayerToolsBindingsTest, DebugLinesAndGizmosAreDroppedWithoutAMessage)
{
    LogCapture log;
    const Vector3f from(0.0f, 0.0f, 0.0f);
    const Vector3f to(1.0f, 2.0f, 3.0f);
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    // The function type must mirror the name: parameters marked with & cross as pointers, while
    // the Single and the Boolean cross by value.
    Icall<void(const Vector3f*, const Vector3f*, const ColorRGBAf*, float, bool)>(
        "VorunEngine.Debug::DrawLine_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&,VorunEngine.Color&,System."
        "Single,System.Boolean)")(&from, &to, &red, 1.0f, true);
    Icall<void(const Vector3f*, const Vector3f*)>(
        "VorunEngine.Gizmos::INTERNAL_CALL_DrawLine(VorunEngine.Vector3&,VorunEngine.Vector3&)")(&from, &to);
    Icall<void(const ColorRGBAf*)>("VorunEngine.Gizmos::INTERNAL_set_color(VorunEngine.Color&)")(&red);
    // Counted once after the three calls, so a log entry from any one of them fails the test.
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace

// The calls that only tools use: the console writer prints, the player connection is absent,
// debug lines and gizmos are dropped.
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

TEST_F(PlayerToolsBindingsTest, TheLogWriterPrintsWithoutALogEntryAndThePlayerIsNeverConnected)
{
    LogCapture log;
    ConsoleCapture console;
    Icall<void(ScriptingStringPtr)>("VorunEngine.VorunLogWriter::WriteStringToVorunLogImpl(System.String)")(
        ScriptingStringNew("100% written"));
    EXPECT_NE(console.GetText().find("100% written"), std::string::npos);
    EXPECT_EQ(log.GetCount(), 0u);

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
    Icall<void(const Vector3f*, const Vector3f*, const ColorRGBAf*, float, bool)>(
        "VorunEngine.Debug::DrawLine_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&,VorunEngine.Color&,System."
        "Single,System.Boolean)")(&from, &to, &red, 1.0f, true);
    Icall<void(const Vector3f*, const Vector3f*)>(
        "VorunEngine.Gizmos::INTERNAL_CALL_DrawLine(VorunEngine.Vector3&,VorunEngine.Vector3&)")(&from, &to);
    Icall<void(const ColorRGBAf*)>("VorunEngine.Gizmos::INTERNAL_set_color(VorunEngine.Color&)")(&red);
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace

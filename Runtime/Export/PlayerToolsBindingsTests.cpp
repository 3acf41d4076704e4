// The calls that only tools use: the console writer prints, the player connection is absent.
#include "Runtime/Export/BindingTestFixture.h"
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
} // namespace

// The engine's catcher of unhandled exceptions as the domain raises its event: the chain logged
// outermost first, then the engine told the type, message and trace.
#include "Managed/EngineApi/core/CoreModuleUnhandledExceptionHandler.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace CoreModuleUnhandledExceptionHandlerTests
{
using namespace Managed::VorunEngine;
using namespace CoreModuleValueTests;

std::vector<std::string> g_Reported;
// Spells out a null string, so that a report made of nulls can be compared as text.
std::string TextOrNull(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : "null"; }
void RecordReport(TorvicString* type, TorvicString* message, TorvicString* stackTrace)
{
    // One entry per report, as "type|message|trace"; the vector's size therefore also shows how
    // often the engine was told.
    g_Reported.push_back(TextOrNull(type) + "|" + TextOrNull(message) + "|" + TextOrNull(stackTrace));
}

class CoreModuleUnhandledExceptionHandlerTest : public testing::Test
{
  protected:
    // Both recorders must be installed before an event is raised, as the wrappers look up their
    // native side by name. The lists are globals that outlive a test, so they are emptied each
    // time.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.DebugLogHandler::Internal_LogException",
                                 reinterpret_cast<const void*>(&RecordLoggedException));
        torvic_add_internal_call("VorunEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                                 reinterpret_cast<const void*>(&RecordReport));
        g_Reported.clear();
        g_LoggedExceptions.clear();
    }
    void TearDown() override
    {
        Managed::System::AppDomain* domain = Managed::System::AppDomain::get_CurrentDomain();
        // The domain outlives the test and may hold the handler more than once, so one removal is
        // not enough. The loop relies on s_Handler being the only subscriber left.
        while (domain->UnhandledException != nullptr)
            domain->remove_UnhandledException(UnhandledExceptionHandler::s_Handler);
    }
    // Builds an exception by writing its fields, without running a constructor or throwing it.
    // Having never been thrown it has no stack trace, which is why the expected report ends in
    // "null".
    template <class E> static E* Raisable(const char* message, Managed::System::Exception* inner = nullptr)
    {
        auto* exception = reinterpret_cast<E*>(torvic_object_new(TorvicClassOf<E>()));
        exception->_message = torvic_string_new_utf8(message, std::strlen(message));
        exception->_innerException = inner;
        return exception;
    }
};

TEST_F(CoreModuleUnhandledExceptionHandlerTest, TheChainIsLoggedOutermostFirstThenReported)
{
    Managed::System::AppDomain* domain = Managed::System::AppDomain::get_CurrentDomain();
    domain->RaiseUnhandledException(Raisable<Managed::System::Exception>("before"), true);
    EXPECT_TRUE(g_Reported.empty()) << "nothing subscribed yet";

    UnhandledExceptionHandler::RegisterUECatcher();
    Managed::System::UnhandledExceptionEventHandler* first = UnhandledExceptionHandler::s_Handler;
    // This leaves two subscriptions of the one handler. The removal below takes one away, so the
    // raise that follows is logged and reported once.
    UnhandledExceptionHandler::RegisterUECatcher();
    EXPECT_EQ(UnhandledExceptionHandler::s_Handler, first) << "one cached handler";
    domain->remove_UnhandledException(first);

    auto* inner = Raisable<Managed::System::ArgumentException>("inner");
    auto* outer = Raisable<Managed::System::InvalidOperationException>("outer", inner);
    domain->RaiseUnhandledException(outer, true);
    // The recorder stores messages, so this shows both the order and that the inner exception is
    // logged.
    EXPECT_EQ(g_LoggedExceptions, (std::vector<std::string>{"outer", "inner"}));
    // Only the outermost exception reaches the engine; "inner" appears in the log alone.
    EXPECT_EQ(g_Reported, (std::vector<std::string>{"InvalidOperationException|outer|null"}));

    // Emptied so that the checks below see only the entries of the second raise.
    g_Reported.clear();
    g_LoggedExceptions.clear();
    // A managed string as the thrown object takes the handler's early path. The 11 is the byte
    // length of the text.
    domain->RaiseUnhandledException(
        reinterpret_cast<Managed::System::Object*>(torvic_string_new_utf8("thrown text", 11)), true);
    EXPECT_TRUE(g_LoggedExceptions.empty());
    EXPECT_EQ(g_Reported, (std::vector<std::string>{"null|null|null"})) << "not an exception: three nulls";
}
} // namespace CoreModuleUnhandledExceptionHandlerTests

/*
 * Checks how a posted log entry is classified, laid out for the console and handed to the log
 * callback and to listeners. A test builds a LogEntry, posts it through PostLogEntry or a shortcut
 * such as LogString, and compares what ConsoleCapture, LogCapture or a recording callback
 * received. Stack trace settings, the callback and the trace provider are process-wide, so the
 * tests that change them share a fixture that starts with traces off and cleans up afterwards.
 * Captures are created before the entry is posted and read after it.
 */
#include "Runtime/Utilities/LogAssert.h"

#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Restores every process-wide log setting a test changes.
class LogAssertTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        for (int type = 0; type < kLogTypeCount; ++type)
            m_StackTraceTypes[type] = GetStackTraceLogType(static_cast<LogType>(type));
        // Has to follow the loop above: once the override is in place, the saved values would all
        // read kStackTraceLogNone and TearDown could not bring back the earlier ones.
        SetStackTraceLogTypeForAll(kStackTraceLogNone);
    }
    void TearDown() override
    {
        for (int type = 0; type < kLogTypeCount; ++type)
            SetStackTraceLogType(static_cast<LogType>(type), m_StackTraceTypes[type]);
        // The callback and the provider are cleared, not restored to an earlier value. This runs
        // even when a failed ASSERT ends the test early, so a test need not undo them itself.
        SetLogCallback(nullptr);
        SetStackTraceProvider(nullptr);
    }

    static std::string ConsoleTextOf(const LogEntry& entry)
    {
        // The capture lives only for this one post, so the returned text holds nothing from
        // earlier entries and exact comparison is possible.
        ConsoleCapture console;
        PostLogEntry(entry);
        return console.GetText();
    }
    // Fields not set here keep the LogEntry defaults, which is why the expected console texts show
    // an empty file name.
    static LogEntry Entry(const char* message, int32_t mode, int32_t line = 0)
    {
        LogEntry entry;
        entry.message = message;
        entry.mode = mode;
        entry.line = line;
        return entry;
    }

    StackTraceLogType m_StackTraceTypes[kLogTypeCount] = {};
};

TEST(LogModes, LogTypeAndConsoleLevelFollowTheModeBits)
{
    struct Case
    {
        int32_t mode;
        LogType type;
        int32_t level;
    };
    // Type and level are decided by different priorities when bits are combined. Assert with error
    // is typed as an error yet prints at level 1, the assert level, and log with warning is typed
    // as a warning yet prints at level 3. Mode 0 counts as a plain log but has level 0, not the 3
    // of kLogModeLog.
    const Case cases[] = {
        {0, kLogTypeLog, 0},
        {kLogModeError, kLogTypeError, 0},
        {kLogModeAssert, kLogTypeAssert, 1},
        {kLogModeLog, kLogTypeLog, 3},
        {kLogModeError | kLogModeFatal, kLogTypeError, 0},
        {kLogModeWarning, kLogTypeWarning, 2},
        {0x8011, kLogTypeError, 0},
        {0x80, kLogTypeWarning, 2},
        {0x1000, kLogTypeWarning, 0},
        {0x400, kLogTypeLog, 3},
        {0x2000, kLogTypeError, 0},
        {0x200000, kLogTypeAssert, 1},
        // Exception wins over every other bit; error over assert; assert over warning.
        {kLogModeException | kLogModeError, kLogTypeException, 0},
        {kLogModeAssert | kLogModeError, kLogTypeError, 1},
        {kLogModeAssert | kLogModeWarning, kLogTypeAssert, 2},
        {kLogModeLog | kLogModeWarning, kLogTypeWarning, 3},
    };
    for (const Case& c : cases)
    {
        // The mode is streamed in hex so that a failing row can be matched to the bit values in
        // the table.
        EXPECT_EQ(GetLogTypeFromMode(c.mode), c.type) << std::hex << c.mode;
        EXPECT_EQ(GetConsoleLevelFromMode(c.mode), c.level) << std::hex << c.mode;
    }
}

TEST_F(LogAssertTest, ConsoleLineForms)
{
    struct Case
    {
        const char* name;
        LogEntry entry;
        StackTraceLogType setting;
        const char* expected;
    };
    // Setting errorNum puts "Error: 5 " ahead of the file name in the location line.
    LogEntry withErrorNumber = Entry("Read failed.", kLogModeWarning, 40);
    withErrorNumber.errorNum = 5;
    withErrorNumber.file = "Reader.cpp";
    // Unlike the entries from Entry(), these have null traces, so the text contains a line break
    // only if the message does. That decides between a location on the same line and one on its
    // own line followed by a blank line.
    LogEntry bare = Entry("Bare entry", kLogModeUnchanged | kLogModeWarning, 3);
    bare.strippedStacktrace = nullptr;
    bare.stacktrace = nullptr;
    bare.file = "f.cpp";
    LogEntry bareTwoLines = bare;
    bareTwoLines.message = "two\nlines";
    // Only the mode differs from bare: with the error bit in place of the warning bit the location
    // is dropped altogether.
    LogEntry bareShort = bare;
    bareShort.mode = kLogModeUnchanged | kLogModeError;

    // Errors and plain messages are short while traces are off, whereas a warning gets the
    // location line by its mode alone. Turning traces on makes an error long as well.
    // kLogModeNoStacktrace then removes the trace text but keeps the long layout, so its trace
    // part is just the single space before the break.
    const Case cases[] = {
        {"short form", Entry("Plain error", kLogModeError, 12), kStackTraceLogNone, "Plain error\n"},
        {"message mode", Entry("Hello", kLogModeLog), kStackTraceLogNone, "Hello\n"},
        // Posted entries carry empty (non-null) traces, so the console text always holds a break.
        {"long form by mode", Entry("A warning", kLogModeWarning, 12), kStackTraceLogNone,
         "A warning\n \n(Filename:  Line: 12)\n\n"},
        {"long form by 0x100", Entry("Script error", kLogModeErrorLongForm, 9), kStackTraceLogNone,
         "Script error\n \n(Filename:  Line: 9)\n\n"},
        {"long form by setting", Entry("Overflow in memory allocator.", kLogModeError, 1191), kStackTraceLogFull,
         "Overflow in memory allocator.\nStacktrace is not supported on this platform. \n(Filename:  Line: 1191)\n\n"},
        {"no stack trace bit", Entry("No trace", kLogModeError | kLogModeNoStacktrace, 2), kStackTraceLogFull,
         "No trace\n \n(Filename:  Line: 2)\n\n"},
        {"error number", withErrorNumber, kStackTraceLogNone,
         "Read failed.\n \n(Error: 5 Filename: Reader.cpp Line: 40)\n\n"},
        {"unchanged, one line", bare, kStackTraceLogNone, "Bare entry (Filename: f.cpp Line: 3)\n"},
        {"unchanged, two lines", bareTwoLines, kStackTraceLogNone, "two\nlines \n(Filename: f.cpp Line: 3)\n\n"},
        {"unchanged, short", bareShort, kStackTraceLogNone, "Bare entry\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set again for each row, because the setting outlasts a post and a kStackTraceLogFull row
        // would otherwise lengthen the short forms after it.
        SetStackTraceLogTypeForAll(c.setting);
        EXPECT_EQ(ConsoleTextOf(c.entry), c.expected);
    }
}

TEST_F(LogAssertTest, TheConsoleLevelComesFromTheMode)
{
    ConsoleCapture console;
    PostLogMessage("warning", kLogModeWarning);
    PostLogMessage("message", kLogModeLog);
    const std::vector<CapturedConsoleText> prints = console.GetPrints();
    // ASSERT stops the test here if a print is missing, so the indexing below cannot run past the
    // end.
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0].level, 2);
    EXPECT_EQ(prints[1].level, 3);
}

TEST_F(LogAssertTest, StackTraceSettingsAreKeptPerType)
{
    SetStackTraceLogType(kLogTypeWarning, kStackTraceLogFull);
    // 6 and -1 lie outside the stored types. The loop below proves that such a call changes no
    // entry: only the warning setting may differ from kStackTraceLogNone.
    SetStackTraceLogType(static_cast<LogType>(6), kStackTraceLogFull);
    SetStackTraceLogType(static_cast<LogType>(-1), kStackTraceLogFull);
    for (int type = 0; type < kLogTypeCount; ++type)
        EXPECT_EQ(GetStackTraceLogType(static_cast<LogType>(type)),
                  type == kLogTypeWarning ? kStackTraceLogFull : kStackTraceLogNone);

    // Errors stay short while warnings carry the trace.
    EXPECT_EQ(ConsoleTextOf(Entry("e", kLogModeError)), "e\n");
    // 0x80 is not kLogModeWarning itself, but it is classified as a warning, so the lookup has to
    // go through the log type to find the full trace setting.
    EXPECT_EQ(ConsoleTextOf(Entry("w", 0x80)),
              "w\nStacktrace is not supported on this platform. \n(Filename:  Line: 0)\n\n");
}

// Stands in for a script runtime. It gives the stripped and full traces different texts, so a test
// can tell which one was printed, and derives the line from errorNum to show that the number
// reached the provider.
void ProvideScriptTrace(const EngineString& message, EngineString& stripped, EngineString& full, int32_t errorNum,
                        EngineString& file, int32_t& line, int32_t, int32_t)
{
    stripped.assign("stripped of ");
    stripped.append(message);
    full.assign("full trace");
    file.assign("Script.cs");
    line = errorNum + 100;
}

TEST_F(LogAssertTest, ScriptOnlyTracesComeFromTheProvider)
{
    SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
    // Without a provider the traces stay empty.
    EXPECT_EQ(ConsoleTextOf(Entry("m", kLogModeError, 5)), "m\n \n(Filename:  Line: 5)\n\n");

    SetStackTraceProvider(&ProvideScriptTrace);
    LogCapture log(LogCapture::kKeepConsole);
    LogEntry entry = Entry("m", kLogModeError, 5);
    entry.errorNum = 3;
    EXPECT_EQ(ConsoleTextOf(entry), "m\nfull trace \n(Error: 3 Filename: Script.cs Line: 103)\n\n");
    ASSERT_EQ(log.GetCount(), 1u);
}

// One recorded callback call. The texts are copied into strings so they can be checked after the
// callback has returned; userData is kept as a bare pointer and only compared.
struct CallbackCall
{
    std::string text;
    int32_t errorNum, line, mode, instanceID, identifier;
    std::string file;
    void* userData;
};
// Global because the callback is a plain function and userData carries the entry's own value. A
// test using it clears it first, as the fixture does not.
std::vector<CallbackCall> g_CallbackCalls;

void RecordLogCallback(const char* text, int32_t errorNum, const char* file, int32_t line, int32_t mode,
                       int32_t instanceID, int32_t identifier, void* userData)
{
    // The values follow the member order of CallbackCall, where file comes after the integers, not
    // the parameter order. Swapping two of the int32_t values would still compile. Both text and
    // file must be non-null, since they initialise std::string.
    g_CallbackCalls.push_back({text, errorNum, line, mode, instanceID, identifier, file, userData});
}

TEST_F(LogAssertTest, AssertionFailedReachesOnlyTheLogCallback)
{
    g_CallbackCalls.clear();
    SetLogCallback(&RecordLogCallback);
    LogCapture log(LogCapture::kKeepConsole);
    ConsoleCapture console;

    LogEntry assertEntry = Entry("x == y", kLogModeAssert, 77);
    assertEntry.instanceID = 12;
    assertEntry.identifier = 3;
    // Any recognisable address would do; the test only checks that the same pointer comes back.
    assertEntry.userData = &console;
    PostLogEntry(assertEntry);
    LogEntry numbered = Entry("numbered", kLogModeAssert);
    // An assert with an error number is passed on without the "Assertion failed: " prefix, so the
    // prefix depends on more than the assert bit.
    numbered.errorNum = 4;
    PostLogEntry(numbered);
    PostLogEntry(Entry("plain", kLogModeError));

    ASSERT_EQ(g_CallbackCalls.size(), 3u);
    // The callback text carries the stripped trace, here empty, after a break.
    EXPECT_EQ(g_CallbackCalls[0].text, "Assertion failed: x == y\n");
    EXPECT_EQ(g_CallbackCalls[0].line, 77);
    EXPECT_EQ(g_CallbackCalls[0].mode, kLogModeAssert);
    EXPECT_EQ(g_CallbackCalls[0].instanceID, 12);
    EXPECT_EQ(g_CallbackCalls[0].identifier, 3);
    EXPECT_EQ(g_CallbackCalls[0].userData, &console);
    EXPECT_EQ(g_CallbackCalls[1].text, "numbered\n");
    EXPECT_EQ(g_CallbackCalls[1].errorNum, 4);
    EXPECT_EQ(g_CallbackCalls[2].text, "plain\n");

    // The prefix belongs to the callback text alone: neither the console nor the listeners may see
    // it.
    EXPECT_EQ(console.GetText().find("Assertion failed"), std::string::npos);
    EXPECT_EQ(log.GetEntries()[0].message, "x == y");
}

TEST_F(LogAssertTest, ListenersReceiveForwardedEntriesInOrder)
{
    LogCapture first;
    LogCapture second(LogCapture::kKeepConsole);

    LogEntry entry = Entry("object error", kLogModeError);
    entry.instanceID = 321;
    PostLogEntry(entry);
    LogEntry unforwarded = Entry("console only", kLogModeLog);
    // Must reach neither capture, which is why two entries are expected below although three are
    // posted.
    unforwarded.forwardToListeners = false;
    PostLogEntry(unforwarded);
    // Joining before the captures are read fixes the order of the entries and makes sure the
    // worker's one has arrived. Its onMainThread flag must be false.
    std::thread([] { WarningString("from a worker"); }).join();

    for (const LogCapture* capture : {&first, &second})
    {
        const std::vector<CapturedLogEntry> entries = capture->GetEntries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].message, "object error");
        EXPECT_EQ(entries[0].instanceID, 321);
        EXPECT_EQ(entries[0].type, kLogTypeError);
        EXPECT_TRUE(entries[0].onMainThread);
        EXPECT_EQ(entries[1].message, "from a worker");
        EXPECT_EQ(entries[1].type, kLogTypeWarning);
        EXPECT_FALSE(entries[1].onMainThread);
    }
}

// Logs the next level from inside the listener call.
void LogDeeper(const LogEntry& entry, LogType, bool)
{
    // Compared as whole texts, so the chain ends by itself at "level 3" even if that entry were
    // delivered to this listener.
    const std::string message = entry.message;
    if (message == "level 1")
        LogString("level 2");
    else if (message == "level 2")
        LogString("level 3");
}

TEST_F(LogAssertTest, LoggingFromInsideLoggingIsServedOneLevelDeep)
{
    LogCapture log(LogCapture::kKeepConsole);
    ConsoleCapture console;
    // Posting "level 1" calls LogDeeper, which posts "level 2"; that calls it again and it tries
    // "level 3". This last one is dropped, so two entries are captured.
    GlobalCallbacks::Get().logMessage.Register(&LogDeeper);
    LogString("level 1");
    GlobalCallbacks::Get().logMessage.Unregister(&LogDeeper);

    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    // LogDeeper is already unregistered here, so a failing ASSERT cannot leave it attached for
    // later tests.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "level 1");
    EXPECT_EQ(entries[1].message, "level 2");
    // The nested entry is printed while the outer one is still in its listener step.
    EXPECT_EQ(console.GetText(), "level 2\nlevel 1\n");

    // The depth is restored: a fresh entry is served again.
    LogString("again");
    // Two entries from the nested run plus the fresh one. Had the depth counter stayed raised,
    // this entry would be dropped too.
    EXPECT_EQ(log.GetCount(), 3u);
}

TEST_F(LogAssertTest, PostingNeverFailsOnMissingTexts)
{
    LogCapture log(LogCapture::kKeepConsole);
    ConsoleCapture console;
    // Null message and file are treated as empty texts, so the result is the usual long form of a
    // warning with nothing filled in.
    LogEntry entry;
    entry.message = nullptr;
    entry.file = nullptr;
    entry.mode = kLogModeWarning;
    PostLogEntry(entry);
    EXPECT_EQ(console.GetText(), "\n \n(Filename:  Line: 0)\n\n");

    // A message longer than the inline buffer of the log path.
    const std::string longMessage(5000, 'm');
    // Drops the text of the first entry, so the comparison below covers the long message alone and
    // would show any cut.
    console.Clear();
    PostLogMessage(longMessage.c_str(), kLogModeWarning);
    EXPECT_EQ(console.GetText(), longMessage + "\n \n(Filename:  Line: 0)\n\n");
}
} // namespace

/*
 * Drives the console functions and compares what reaches the callback with what reaches standard
 * output. The callback tests record into one global, because a plain function pointer carries no
 * state, and put the earlier callback back afterwards. The multiline tests collect the separate
 * prints through ConsoleCapture and compare the pieces or their lengths.
 */
#include "Runtime/Utilities/ConsoleOutput.h"

#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct CallbackRecord
{
    int32_t level = -1;
    std::string text;
};
CallbackRecord g_Record;

// The return value is a template parameter, so each choice is a separate function that fits
// ConsoleCallback. Text beyond 255 characters is cut by the buffer.
template <bool kPassThrough> bool RecordingCallback(int32_t level, const char* format, va_list args)
{
    char buffer[256];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    g_Record = {level, buffer};
    return kPassThrough;
}

class ConsoleOutputTest : public testing::Test
{
  protected:
    void SetUp() override { m_Previous = GetConsoleCallback(); }
    // Runs after a failed assertion too, so no recording callback stays installed for later tests.
    void TearDown() override { SetConsoleCallback(m_Previous); }
    ConsoleCallback m_Previous = nullptr;
};

TEST_F(ConsoleOutputTest, TheCallbackDecidesWhetherStandardOutputReceivesTheText)
{
    struct Case
    {
        ConsoleCallback callback;
        const char* expectedStdout;
    };
    const Case cases[] = {
        {nullptr, "value 7\n"},
        {&RecordingCallback<true>, "value 7\n"},
        {&RecordingCallback<false>, ""},
    };
    for (const Case& c : cases)
    {
        // Cleared so that a callback that is not called cannot pass on the previous case's record.
        g_Record = {};
        SetConsoleCallback(c.callback);
        testing::internal::CaptureStdout();
        PrintToConsole("value %d\n", 7);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expectedStdout);
        if (c.callback != nullptr)
        {
            EXPECT_EQ(g_Record.level, kConsoleLevelPrint);
            EXPECT_EQ(g_Record.text, "value 7\n");
        }
    }

    SetConsoleCallback(&RecordingCallback<false>);
    PrintToConsoleWithLevel(3, "%s-%i", "x", 2);
    EXPECT_EQ(g_Record.level, 3);
    EXPECT_EQ(g_Record.text, "x-2");
}

std::vector<std::string> MultilinePieces(const std::string& text, int32_t limit)
{
    ConsoleCapture console;
    PrintMultilineToConsole(text.c_str(), limit);
    std::vector<std::string> pieces;
    for (const CapturedConsoleText& print : console.GetPrints())
    {
        // Each piece is printed with one added line feed, which is checked here and then removed.
        EXPECT_EQ(print.text.back(), '\n');
        pieces.push_back(print.text.substr(0, print.text.size() - 1));
    }
    return pieces;
}

std::vector<size_t> PieceLengths(const std::vector<std::string>& pieces)
{
    std::vector<size_t> lengths;
    for (const std::string& piece : pieces)
        lengths.push_back(piece.size());
    return lengths;
}

TEST(PrintMultilineToConsole, SplitsAtLineBreaksAndSkipsTheirRuns)
{
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(MultilinePieces("a\r\nb", -1), (Pieces{"a", "b"}));
    EXPECT_EQ(MultilinePieces("\n\r\nfirst\n\n\nsecond\r", -1), (Pieces{"first", "second"}));
    // The limit of 3 cuts abcdefg into abc, def and g; the two line feeds then end the line
    // without making an empty piece.
    EXPECT_EQ(MultilinePieces("abcdefg\n\nhi", 3), (Pieces{"abc", "def", "g", "hi"}));
    EXPECT_EQ(MultilinePieces("", -1), Pieces{});
    EXPECT_EQ(MultilinePieces("\r\n\r\n", -1), Pieces{});

    ConsoleCapture console;
    PrintMultilineToConsole(nullptr, -1);
    EXPECT_EQ(console.GetText(), "");
}

TEST(PrintMultilineToConsole, CutsLongLinesAtTheLimit)
{
    const std::string line(2500, 'x');
    // The default limit fits twice in full: 1023 + 1023 + 454 = 2500.
    EXPECT_EQ(PieceLengths(MultilinePieces(line, -1)), (std::vector<size_t>{1023, 1023, 454}));
    // Limits above the default take a heap buffer.
    EXPECT_EQ(PieceLengths(MultilinePieces(line + "\ny", 2000)), (std::vector<size_t>{2000, 500, 1}));
    // A limit of 0 or below would never advance; it means the default.
    EXPECT_EQ(PieceLengths(MultilinePieces(line, 0)), (std::vector<size_t>{1023, 1023, 454}));
    EXPECT_EQ(PieceLengths(MultilinePieces(line, -7)), (std::vector<size_t>{1023, 1023, 454}));
}
} // namespace

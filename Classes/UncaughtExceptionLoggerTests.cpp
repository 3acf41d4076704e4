/*
 * Checks the text of an entry directly, then the whole path through the terminate handler in child
 * processes, since that path ends the process. The death tests throw on a second thread and match
 * how the child ended and what it wrote to standard error.
 */
#include "Classes/UncaughtExceptionLogger.h"

#include "Platform/Foundation/Assertions/NSAssertionHandler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace
{
// Exit code 3 shows that this handler ended the process; std::abort in the logger would end it by
// a signal.
[[noreturn]] void PreviousHandler()
{
    std::fprintf(stderr, "previous handler ran\n");
    std::_Exit(3);
}

TEST(UncaughtExceptionLogger, TheEntryNamesTheTypeTheTextAndTheStack)
{
    const std::exception_ptr error = std::make_exception_ptr(std::out_of_range("index 7"));
    EXPECT_EQ(FormatUncaughtException(error, "frame 0\nframe 1\n"),
              "Uncaught exception: std::out_of_range: index 7\nframe 0\nframe 1\n");
    const std::exception_ptr shell =
        std::make_exception_ptr(NSException("NSInternalInconsistencyException", "called twice"));
    EXPECT_EQ(FormatUncaughtException(shell, ""),
              "Uncaught exception: NSInternalInconsistencyException: called twice\n");
    // An int carries no text, so the reason stays empty after the type.
    EXPECT_EQ(FormatUncaughtException(std::make_exception_ptr(42), ""), "Uncaught exception: int: \n");
}

TEST(UncaughtExceptionLoggerDeathTest, AnUncaughtExceptionIsLoggedThenHandedToThePreviousHandler)
{
    // The middle of the pattern spans newlines because the call stack is printed between the two
    // messages.
    EXPECT_EXIT(
        {
            std::set_terminate(&PreviousHandler);
            InstallUncaughtExceptionLogger();
            // An exception leaving a thread's function ends the process with the exception current.
            std::thread([] { throw std::runtime_error("nobody caught this"); }).join();
        },
        testing::ExitedWithCode(3),
        "Uncaught exception: std::runtime_error: nobody caught this\n(.|\n)*previous handler ran");
}

TEST(UncaughtExceptionLoggerDeathTest, AShellAssertionThrowsItsText)
{
    // No handler with an exit code is set here, so any death will do. The brackets are escaped
    // because the expected text is a regular expression.
    EXPECT_DEATH(
        {
            InstallUncaughtExceptionLogger();
            std::thread(
                []
                {
                    HandleAssertionFailure("StartVorun", "file.cpp", 1,
                                           "[VorunAppController startVorun:] called after Vorun has been initialized");
                })
                .join();
        },
        "Uncaught exception: NSInternalInconsistencyException: \\[VorunAppController startVorun:\\] called after Vorun "
        "has been initialized");
}
} // namespace

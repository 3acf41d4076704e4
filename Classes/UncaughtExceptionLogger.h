#pragma once
// The shell's log of an exception that nothing caught: installed once at start-up as the
// process's terminate handler, it writes "Uncaught exception: <type>: <text>" and the call stack
// to the system log, then hands over to the handler installed before (which ends the process).
// Main thread at start-up; the handler runs on the thread that failed.
#include <exception>
#include <string>

void InstallUncaughtExceptionLogger();
// The handler itself: the current exception's log entry, then the previous handler when one was
// installed before. A shell assertion (NSException) logs its name and reason.
[[noreturn]] void LogUncaughtException();
// The entry for an exception, as LogUncaughtException writes it (for the current call stack).
std::string FormatUncaughtException(const std::exception_ptr& exception, const std::string& stackSymbols);
// The calling thread's stack, one symbol a line.
std::string CurrentCallStackSymbols();

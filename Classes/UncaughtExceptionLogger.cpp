/*
 * Turns an exception that ends the process into a log entry. InstallUncaughtExceptionLogger makes
 * LogUncaughtException the terminate handler and remembers the one it replaced; that handler
 * formats the current exception with the call stack, then calls the remembered one.
 */
#include "Classes/UncaughtExceptionLogger.h"

#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/Foundation/Assertions/NSLog.h"

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>
#include <typeinfo>

namespace
{
std::terminate_handler g_PreviousHandler = nullptr;

std::string Demangled(const char* name)
{
    int status = 0;
    // __cxa_demangle allocates with malloc, hence free; a name it cannot decode is returned as it
    // came.
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && text != nullptr ? std::string(text.get()) : std::string(name);
}
} // namespace

std::string CurrentCallStackSymbols()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    // The strings live in the array's own block, so one free releases them all; a null result
    // gives empty text.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    std::string text;
    for (int i = 0; symbols != nullptr && i < count; ++i)
    {
        text += symbols.get()[i];
        text += '\n';
    }
    return text;
}

std::string FormatUncaughtException(const std::exception_ptr& exception, const std::string& stackSymbols)
{
    std::string name = "unknown";
    std::string reason;
    try
    {
        // Rethrowing lets the catch clauses sort the exception by type; the pointer must not be
        // null.
        std::rethrow_exception(exception);
    }
    catch (const NSException& shell)
    {
        name = shell.Name();
        reason = shell.Reason();
    }
    catch (const std::exception& error)
    {
        name = Demangled(typeid(error).name());
        reason = error.what();
    }
    catch (...)
    {
        if (const std::type_info* type = abi::__cxa_current_exception_type())
            name = Demangled(type->name());
    }
    return "Uncaught exception: " + name + ": " + reason + "\n" + stackSymbols;
}

void InstallUncaughtExceptionLogger()
{
    std::terminate_handler previous = std::set_terminate(&LogUncaughtException);
    // On a second install the previous handler is this one, and storing it would make
    // LogUncaughtException call itself without end.
    if (previous != &LogUncaughtException)
        g_PreviousHandler = previous;
}

void LogUncaughtException()
{
    // std::terminate can also run with no exception current, and then nothing is logged.
    if (const std::exception_ptr exception = std::current_exception())
        NSLog("%s", FormatUncaughtException(exception, CurrentCallStackSymbols()).c_str());
    if (g_PreviousHandler != nullptr)
        g_PreviousHandler();
    std::abort();
}

/*
 * Formats console text and offers it first to the installed callback, then writes it to standard
 * output unless the callback returned false. The variadic functions and the multiline printer all
 * end in PrintToConsoleV, so one callback sees everything printed here. The callback pointer is
 * the only shared state; it is atomic, so it may be swapped while other threads print.
 */
#include "Runtime/Utilities/ConsoleOutput.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
std::atomic<ConsoleCallback> g_ConsoleCallback{nullptr};

constexpr int32_t kDefaultMultilineLimit = 1023;

inline bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
} // namespace

void SetConsoleCallback(ConsoleCallback callback) { g_ConsoleCallback.store(callback, std::memory_order_release); }
ConsoleCallback GetConsoleCallback() { return g_ConsoleCallback.load(std::memory_order_acquire); }

void PrintToConsoleV(int32_t level, const char* format, va_list args)
{
    if (format == nullptr)
        return;
    if (ConsoleCallback callback = GetConsoleCallback())
    {
        va_list callbackArgs;
        // The callback may use up its argument list, so it gets a copy; vfprintf below still needs
        // args unread.
        va_copy(callbackArgs, args);
        const bool passThrough = callback(level, format, callbackArgs);
        va_end(callbackArgs);
        if (!passThrough)
            return;
    }
    std::vfprintf(stdout, format, args);
    std::fflush(stdout);
}

void PrintToConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintToConsoleV(kConsoleLevelPrint, format, args);
    va_end(args);
}

void PrintToConsoleWithLevel(int32_t level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintToConsoleV(level, format, args);
    va_end(args);
}

void PrintMultilineToConsole(const char* text, int32_t limit)
{
    if (text == nullptr)
        return;
    // A limit of 0 would never advance through the text.
    const size_t pieceLimit = static_cast<size_t>(limit < 1 ? kDefaultMultilineLimit : limit);

    char stackPiece[kDefaultMultilineLimit + 1];
    char* piece = stackPiece;
    if (pieceLimit > kDefaultMultilineLimit)
    {
        // One byte more than the limit, for the terminator. When memory runs out, the text is
        // dropped and nothing is printed.
        piece = static_cast<char*>(
            AllocateWithLabel(pieceLimit + 1, 16, kMemLog, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
        if (piece == nullptr)
            return;
    }

    const char* cursor = text;
    while (IsLineBreak(*cursor))
        ++cursor;
    while (*cursor != '\0')
    {
        size_t length = 0;
        while (length < pieceLimit && cursor[length] != '\0' && !IsLineBreak(cursor[length]))
            ++length;
        std::memcpy(piece, cursor, length);
        piece[length] = '\0';
        // The text goes in as an argument, so a percent sign in it is not read as a format.
        PrintToConsole("%s\n", piece);
        cursor += length;
        while (IsLineBreak(*cursor))
            ++cursor;
    }

    if (piece != stackPiece)
        FreeWithLabel(piece, kMemLog);
}

#pragma once
// Records the exact console text printed while it exists (from any thread), through the console
// callback. By default the text is kept off standard output. Captures nest; the innermost one
// records.
#include "Runtime/Utilities/ConsoleOutput.h"

#include <mutex>
#include <string>
#include <vector>

struct CapturedConsoleText
{
    int32_t level;
    std::string text;
};

class ConsoleCapture
{
  public:
    enum Mode
    {
        kSilenceStdout,
        kPassToStdout,
    };

    explicit ConsoleCapture(Mode mode = kSilenceStdout);
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Everything printed, joined.
    std::string GetText() const;
    // One element per print call.
    std::vector<CapturedConsoleText> GetPrints() const;
    void Clear();

  private:
    static bool OnConsoleText(int32_t level, const char* format, va_list args);

    mutable std::mutex m_Mutex;
    std::vector<CapturedConsoleText> m_Prints;
    ConsoleCallback m_PreviousCallback;
    ConsoleCapture* m_PreviousCapture;
    bool m_PassToStdout;
};

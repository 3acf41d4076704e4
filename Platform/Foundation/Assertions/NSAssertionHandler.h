#pragma once
// The shell's assertion failures: a failure raises NSException named
// "NSInternalInconsistencyException" with the failure's text as its reason, which the
// uncaught-exception logger reports before the process ends. Main thread.
#include <stdexcept>
#include <string>

class NSException : public std::runtime_error
{
  public:
    NSException(std::string name, const std::string& reason) : std::runtime_error(reason), m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }
    const char* Reason() const { return what(); }

  private:
    std::string m_Name;
};

[[noreturn]] void HandleAssertionFailure(const char* method, const char* file, int line,
                                         const std::string& description);

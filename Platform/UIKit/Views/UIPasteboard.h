#pragma once
// The system's general pasteboard on this host: one string, kept for the process. A string set
// through the host's raw hook may hold bytes without a UTF-8 form, as text from another
// application can. Main thread.
#include <optional>
#include <string>

class UIPasteboard
{
  public:
    static UIPasteboard& General();
    // Empty when the pasteboard holds no string.
    const std::optional<std::string>& GetString() const { return m_String; }
    void SetString(std::string text) { m_String = std::move(text); }
    void Clear() { m_String.reset(); }

  private:
    std::optional<std::string> m_String;
};

#include "Runtime/Primitives/VorunAssert.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// One line assembled on the stack and written at once, so that lines from threads failing
// together do not interleave. Long parts are cut at the end of the buffer.
class FailureLine
{
  public:
    void Append(const char* text)
    {
        for (; text != nullptr && *text != '\0' && m_Length < sizeof(m_Text) - 1; ++text)
            m_Text[m_Length++] = *text;
    }
    void AppendNumber(unsigned value)
    {
        char digits[12];
        int count = 0;
        do
        {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0 && m_Length < sizeof(m_Text) - 1)
            m_Text[m_Length++] = digits[--count];
    }
    void Write()
    {
        m_Text[m_Length++] = '\n';
        std::fwrite(m_Text, 1, m_Length, stderr);
        std::fflush(stderr);
    }

  private:
    char m_Text[1024];
    size_t m_Length = 0;
};
} // namespace

void VorunAssertFailed(const char* file, int line, const char* condition, const char* message)
{
    FailureLine text;
    text.Append(file);
    text.Append(":");
    text.AppendNumber(static_cast<unsigned>(line));
    text.Append(": VORUN_ASSERT(");
    text.Append(condition);
    text.Append(") failed: ");
    text.Append(message);
    text.Write();
    std::abort();
}

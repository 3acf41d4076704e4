#include "Runtime/GfxDevice/ShaderSourceBlocks.h"

#include <utility>

namespace
{
constexpr size_t kEndifLength = 6;
// A removed block also takes the character behind its "#endif".
constexpr size_t kEndifAndNext = kEndifLength + 1;

bool IsKeyTerminator(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

// The next occurrence of a directive at or after position, reusing the last search while it is
// still ahead: nested scans then stay linear in the text.
class DirectiveCursor
{
  public:
    DirectiveCursor(const EngineString& text, const char* directive) : m_Text(text), m_Directive(directive) {}

    size_t NextFrom(size_t position)
    {
        if (!m_Searched || (m_Found != EngineString::npos && m_Found < position))
        {
            m_Found = m_Text.find(m_Directive, position);
            m_Searched = true;
        }
        return m_Found;
    }

  private:
    const EngineString& m_Text;
    const char* m_Directive;
    size_t m_Found = EngineString::npos;
    bool m_Searched = false;
};

// Where the block whose body starts at bodyStart has its own "#endif", or npos when it has none.
size_t FindMatchingEndif(DirectiveCursor& ifs, DirectiveCursor& endifs, size_t bodyStart)
{
    int depth = 1;
    size_t cursor = bodyStart;
    while (true)
    {
        const size_t endif = endifs.NextFrom(cursor);
        if (endif == EngineString::npos)
            return EngineString::npos;
        const size_t opening = ifs.NextFrom(cursor);
        if (opening != EngineString::npos && opening < endif)
        {
            ++depth;
            cursor = opening + 1;
        }
        else
        {
            --depth;
            cursor = endif + 1;
            if (depth == 0)
                return endif;
        }
    }
}
} // namespace

EngineString ExtractIfdefBlocks(const EngineString& name, const EngineString& source, EngineString* remainder)
{
    EngineString result(source.get_memory_label());
    // Built apart so that the source may be the remainder of the same call.
    EngineString kept(remainder != nullptr ? remainder->get_memory_label() : source.get_memory_label());

    EngineString key("#ifdef ", source.get_memory_label());
    key.append(name);

    DirectiveCursor ifs(source, "#if");
    DirectiveCursor endifs(source, "#endif");
    const char* text = source.c_str();
    size_t lastEndif = EngineString::npos;
    size_t found = source.find(key, 0);
    while (found != EngineString::npos)
    {
        const size_t bodyStart = found + key.size();
        if (bodyStart >= source.size() || !IsKeyTerminator(text[bodyStart]))
        {
            // Only the prefix of a longer name, or the key ends the text.
            found = source.find(key, bodyStart);
            continue;
        }
        const size_t endif = FindMatchingEndif(ifs, endifs, bodyStart);
        if (endif == EngineString::npos)
            break;
        result.append(text + bodyStart, endif - bodyStart);
        if (remainder != nullptr)
        {
            // A key right behind the previous "#endif" leaves no text between the two blocks.
            const size_t keptFrom = lastEndif == EngineString::npos ? 0 : lastEndif + kEndifAndNext;
            if (keptFrom < found)
                kept.append(text + keptFrom, found - keptFrom);
        }
        lastEndif = endif;
        found = source.find(key, endif + 1);
    }

    if (remainder != nullptr)
    {
        if (lastEndif == EngineString::npos)
            kept.assign(text, source.size());
        else if (lastEndif + kEndifAndNext < source.size())
            kept.append(text + lastEndif + kEndifAndNext, source.size() - lastEndif - kEndifAndNext);
        remainder->clear_dealloc();
        *remainder = std::move(kept);
    }
    return result;
}

/*
 * Reads a file's bytes whole and parses them as JSON, turning the parser's byte offset into a line
 * and column for the message. Load joins the two steps, so a read error and a parse error both
 * start with the path.
 */
#include "Tools/DataWriter/DescriptionDocument.h"

#include <rapidjson/error/en.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, read);
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may set errno itself and hide the reason of the failed read.
    const int readErrno = errno;
    std::fclose(file);
    if (failed)
    {
        error = path + ": " + std::strerror(readErrno);
        return false;
    }
    return true;
}

bool DescriptionDocument::Parse(const std::string& text, const std::string& fileName, std::string& error)
{
    // Anything but blanks after the value is an error too.
    m_Document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!m_Document.HasParseError())
        return true;
    const size_t offset = m_Document.GetErrorOffset();
    size_t line = 1;
    size_t column = 1;
    // Counts the newlines before the error offset; columns count bytes. For "{\n  \"n\": 1,\n}"
    // the offset is 12, past two newlines, which gives 3:1.
    for (size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
            ++column;
    }
    error = fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
            rapidjson::GetParseError_En(m_Document.GetParseError());
    return false;
}

bool DescriptionDocument::Load(const std::string& path, std::string& error)
{
    std::string text;
    if (!ReadWholeFile(path, text, error))
        return false;
    return Parse(text, path, error);
}

#pragma once
// A description read from JSON text (RapidJSON). Parse errors read "FILE:LINE:COLUMN: message"
// with 1-based line and column. Parsing is iterative, so deep nesting cannot exhaust the stack.
#include <rapidjson/document.h>

#include <string>

class DescriptionDocument
{
  public:
    // fileName only names the text in messages.
    bool Parse(const std::string& text, const std::string& fileName, std::string& error);
    // The file's bytes, or the errno text of the failed read, "FILE: text".
    bool Load(const std::string& path, std::string& error);

    const rapidjson::Value& Root() const { return m_Document; }
    // For readers that change the description before it is written (DescriptionOverlay.h).
    rapidjson::Document& Root() { return m_Document; }

  private:
    rapidjson::Document m_Document;
};

// The whole file into text; false with "PATH: errno text".
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

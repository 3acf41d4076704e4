#pragma once
// Entries of a description's object lists ("globalAssets", "defaultResources", a scene's "objects"
// and "assets") that name an expander, {"file": PATH, "as": NAME, "id": LOCAL ID, ...} without a
// "class", stand for several objects: the expander registered under NAME describes them, and they
// take the entry's place in its list, in the expander's order. Main thread.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Payload files an expander makes for the objects it describes, named "<generated N>" in the order
// they are added; the description's own files are read as before.
class GeneratedPayloadFiles
{
  public:
    // The name the object descriptions give the file.
    std::string Add(std::vector<uint8_t> bytes);
    bool Empty() const { return m_Files.empty(); }
    // Serves the generated files and hands every other path to `files`.
    PayloadFileLoader Over(PayloadFileLoader files) const;

  private:
    std::map<std::string, std::vector<uint8_t>> m_Files;
};

// Whether the list entry asks for an expander.
bool IsExpandedEntry(const rapidjson::Value& entry);

// When the project holds such entries: `expanded` becomes a copy of the project with each replaced
// by its objects; else `expanded` stays null. False with the entry's path and the message.
bool ExpandDescription(const rapidjson::Value& project, const DataConverterRegistry& registry,
                       const PayloadFileLoader& loadFile, rapidjson::Document& expanded,
                       GeneratedPayloadFiles& generated, std::string& error);

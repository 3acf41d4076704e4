#pragma once
// Fonts in descriptions: an object of class "Font" may carry a "font" object {"file": "PATH"}
// naming a TrueType or OpenType file. The file is embedded as a dynamic font (case conversion
// -2) whose font names start with the file's family; the object's other fields apply on top.
// Main thread; Font must be registered.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

bool BuildDescribedFont(const rapidjson::Value& description, const PayloadFileLoader& loadFile,
                        std::vector<uint8_t>& bytes, std::string& error);

void RegisterFontDescriptions(DataConverterRegistry& registry);

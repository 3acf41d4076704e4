#pragma once
// The JSON path of a value inside a description ("scenes[0].objects[3].fields.m_Father"), found
// by searching the document: writers keep the value, not its path, and ask only for a message.
#include <rapidjson/document.h>

#include <string>

// Empty when the value is not inside root. Iterative, so deep documents cannot exhaust the stack.
std::string PathOfValue(const rapidjson::Value& root, const rapidjson::Value* value);

#pragma once
// The English text of a RapidJSON parse error code, as JSON parse errors report it.
#include <rapidjson/error/error.h>

const char* JsonParseErrorText(rapidjson::ParseErrorCode code);

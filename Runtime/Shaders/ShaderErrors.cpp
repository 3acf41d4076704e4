/*
 * Orders the records and adds new ones. The set drops a record that is equivalent under Order, so
 * the fields compared here also decide what counts as a duplicate.
 */
#include "Runtime/Shaders/ShaderErrors.h"

#include <cstring>

bool ShaderErrors::Order::operator()(const Record& a, const Record& b) const
{
    if (a.warning != b.warning)
        return !a.warning;
    if (const int platform = std::strcmp(a.platform.c_str(), b.platform.c_str()); platform != 0)
        return platform < 0;
    if (a.api != b.api)
        return a.api < b.api;
    if (a.line != b.line)
        return a.line < b.line;
    return std::strcmp(a.message.c_str(), b.message.c_str()) < 0;
}

void ShaderErrors::AddError(const char* message, int32_t api, bool warning)
{
    Record record;
    // Null is stored as an empty message.
    record.message = EngineString(message != nullptr ? message : "");
    record.api = api;
    record.warning = warning;
    m_Errors.insert(std::move(record));
}

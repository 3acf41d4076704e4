#pragma once
// The errors and warnings met while one shader is built: kept once each, warnings after errors,
// then by platform text, api, line and message (the file and the run-time flag take no part).
// Main or loading thread; one set per shader being built.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <set>

class ShaderErrors
{
  public:
    struct Record
    {
        EngineString message;
        EngineString file;
        EngineString platform;
        int32_t line = -1;
        int32_t api = -1;
        bool warning = false;
        bool runtime = false;
    };
    struct Order
    {
        bool operator()(const Record& a, const Record& b) const;
    };
    using Records = std::set<Record, Order>;

    // Adds {message, no file, no platform, line -1, api, warning, not run-time} unless an equal
    // record is present.
    void AddError(const char* message, int32_t api, bool warning);

    const Records& GetErrors() const { return m_Errors; }
    bool IsEmpty() const { return m_Errors.empty(); }

  private:
    Records m_Errors;
};

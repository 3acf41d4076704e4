#pragma once
// For tests: functions standing in for internal calls, also at the call sites already bound to
// them, until the set is restored or goes; each name then gets back what it held before.
#include "Platform/Torvic/TorvicApi.h"

#include <string>
#include <utility>
#include <vector>

class TorvicInternalCallStandIns
{
  public:
    TorvicInternalCallStandIns() = default;
    TorvicInternalCallStandIns(const TorvicInternalCallStandIns&) = delete;
    TorvicInternalCallStandIns& operator=(const TorvicInternalCallStandIns&) = delete;
    ~TorvicInternalCallStandIns() { Restore(); }

    void Add(const char* name, const void* function)
    {
        m_Replaced.emplace_back(name, torvic_replace_internal_call(name, function));
    }
    // Latest first, so a name stood in for twice gets its first holder back.
    void Restore()
    {
        for (auto it = m_Replaced.rbegin(); it != m_Replaced.rend(); ++it)
            torvic_replace_internal_call(it->first.c_str(), it->second);
        m_Replaced.clear();
    }

  private:
    std::vector<std::pair<std::string, const void*>> m_Replaced;
};

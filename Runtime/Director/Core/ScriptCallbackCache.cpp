#include "Runtime/Director/Core/ScriptCallbackCache.h"

#include "Runtime/Scripting/CachedScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstring>

namespace
{
const char* const kCallbackNames[kScriptCallbackCount] = {
    "PrepareData",      "PrepareFrame",    "ProcessFrame",     "OnPlayableDestroy", "OnPlayableCreate",
    "OnBehaviourDelay", "OnBehaviourPlay", "OnBehaviourPause", "OnGraphStart",      "OnGraphStop",
};

// PlayableBehaviour when the class derives from it, else the topmost class.
ScriptingClassPtr StopClassOf(ScriptingClassPtr klass)
{
    const ScriptingClassPtr behaviour = CachedScriptingClasses::VorunEngine_Playables_PlayableBehaviour.klass;
    ScriptingClassPtr current = klass;
    while (current != behaviour)
    {
        ScriptingClassPtr parent = ScriptingClassGetParent(current);
        if (parent == nullptr)
            break;
        current = parent;
    }
    return current;
}

// The first method of the name declared by the class or a parent below the stop class.
ScriptingMethodPtr FindCallback(ScriptingClassPtr klass, ScriptingClassPtr stop, const char* name)
{
    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    for (ScriptingClassPtr current = klass; current != nullptr && current != stop;
         current = ScriptingClassGetParent(current))
    {
        methods.clear();
        ScriptingClassGetMethods(current, methods);
        for (ScriptingMethodPtr method : methods)
            if (std::strcmp(ScriptingMethodGetName(method), name) == 0)
                return method;
    }
    return nullptr;
}
} // namespace

ScriptCallbackCache::ScriptCallbackCache() : m_IndexOfClass(kMemDirector) {}

int16_t ScriptCallbackCache::Lookup(ScriptingClassPtr klass)
{
    auto found = m_IndexOfClass.find(klass);
    if (found != m_IndexOfClass.end())
        return found->value;
    const ScriptingClassPtr stop = StopClassOf(klass);
    ScriptCallbackRecord record = {};
    bool any = false;
    for (int32_t i = 0; i < kScriptCallbackCount; ++i)
    {
        record.methods[i] = FindCallback(klass, stop, kCallbackNames[i]);
        any = any || record.methods[i] != nullptr;
    }
    if (!any)
    {
        m_IndexOfClass.insert(klass, static_cast<int16_t>(-1));
        return -1;
    }
    m_Records.push_back(record);
    const int16_t index = static_cast<int16_t>(m_Generation | (static_cast<int32_t>(m_Records.size()) << 2));
    m_IndexOfClass.insert(klass, index);
    return index;
}

const ScriptCallbackRecord& ScriptCallbackCache::Fetch(int16_t index) const
{
    if (index <= 0 || (index & 3) != m_Generation)
        return m_None;
    const int32_t position = (index >> 2) - 1;
    if (position < 0 || position >= static_cast<int32_t>(m_Records.size()))
        return m_None;
    return m_Records[position];
}

void ScriptCallbackCache::Clear()
{
    m_IndexOfClass.clear_dealloc();
    m_Records.clear_dealloc();
    m_Generation = (m_Generation + 1) & 3;
}

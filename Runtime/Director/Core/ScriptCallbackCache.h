#pragma once
// Which of the ten behaviour methods each managed behaviour class declares, looked up once per
// class. An index is the generation in its low two bits and the record's 1-based position above
// them; -1 means the class declares none. Clearing advances the generation, so indices kept in
// playables fetch the all-null record from then on. Main thread (the managed runtime).
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Utilities/EngineHashMap.h"

#include <cstdint>

enum ScriptCallback : int32_t
{
    kScriptPrepareData,
    kScriptPrepareFrame,
    kScriptProcessFrame,
    kScriptOnPlayableDestroy,
    kScriptOnPlayableCreate,
    kScriptOnBehaviourDelay,
    kScriptOnBehaviourPlay,
    kScriptOnBehaviourPause,
    kScriptOnGraphStart,
    kScriptOnGraphStop,
    kScriptCallbackCount,
};

struct ScriptCallbackRecord
{
    ScriptingMethodPtr methods[kScriptCallbackCount];
};

class ScriptCallbackCache
{
  public:
    ScriptCallbackCache();

    int16_t Lookup(ScriptingClassPtr klass);
    // The record of an index of the current generation, else the all-null record.
    const ScriptCallbackRecord& Fetch(int16_t index) const;
    void Clear();
    int32_t GetGeneration() const { return m_Generation; }

  private:
    EngineHashMap<ScriptingClassPtr, int16_t> m_IndexOfClass;
    dynamic_array<ScriptCallbackRecord> m_Records;
    ScriptCallbackRecord m_None = {};
    int32_t m_Generation = 0;
};

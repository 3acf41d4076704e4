// The behaviour's coroutines. No coroutine records are kept yet: the enumerator that a message
// method returns is dropped, and there is nothing to stop.
#include "Runtime/Mono/MonoBehaviour.h"

Coroutine* MonoBehaviour::StartCoroutineFromEnumerator(ScriptingObjectPtr, ScriptingMethodPtr) { return nullptr; }

void MonoBehaviour::StopAllCoroutines() {}

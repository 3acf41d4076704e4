#pragma once
// The native side of the coroutine members of the managed VorunEngine.MonoBehaviour and of
// VorunEngine.Coroutine. A null or destroyed behaviour raises System.NullReferenceException.
// Main thread, except CoroutineReleaseCoroutine, which the managed coroutine's finaliser reaches
// on the runtime's finaliser thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

// "VorunEngine.MonoBehaviour::StartCoroutineManaged": the managed coroutine, or null.
ScriptingObjectPtr MonoBehaviourStartCoroutineManaged(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                      ScriptingObjectPtr value);
// "VorunEngine.MonoBehaviour::StartCoroutineManaged2".
ScriptingObjectPtr MonoBehaviourStartCoroutineManaged2(ScriptingObjectPtr self, ScriptingObjectPtr enumerator);
// "VorunEngine.MonoBehaviour::StopCoroutine" with a method name.
void MonoBehaviourStopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr name);
// "VorunEngine.MonoBehaviour::StopCoroutineFromEnumeratorManaged".
void MonoBehaviourStopCoroutineFromEnumeratorManaged(ScriptingObjectPtr self, ScriptingObjectPtr enumerator);
// "VorunEngine.MonoBehaviour::StopCoroutineManaged": the record behind the managed coroutine;
// one without a record stops nothing.
void MonoBehaviourStopCoroutineManaged(ScriptingObjectPtr self, ScriptingObjectPtr coroutine);
// "VorunEngine.MonoBehaviour::StopAllCoroutines".
void MonoBehaviourStopAllCoroutines(ScriptingObjectPtr self);
// "VorunEngine.Coroutine::ReleaseCoroutine": the managed coroutine's native handle.
void CoroutineReleaseCoroutine(void* nativeHandle);

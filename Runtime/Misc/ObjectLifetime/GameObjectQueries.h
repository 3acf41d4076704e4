#pragma once
// Engine-wide operations over game objects and their components: broadcasts, the main camera,
// component searches through the hierarchy, tag names and the texts that name objects in messages.
// Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class GameObject;
class MessageIdentifier;
class MonoScript;
class Object;
class Transform;
struct MessageData;
struct RuntimeType;

namespace Vorun
{
class Component;
}

// Sends the message to every game object that is active in the hierarchy, in instance-id order.
// Game objects that an earlier receiver destroyed or deactivated are passed over.
void SendMessageToEveryone(const MessageIdentifier& message, MessageData& data);

// The first enabled "Camera" component among the game objects tagged 5, in the order of the tagged
// list; null when there is none (or no camera class is registered).
Vorun::Component* FindMainCamera();

// Appends, depth first through the children in order, every component of the type or a derived
// type of each game object active in the hierarchy (of every game object with the flag).
void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, const RuntimeType* type,
                             dynamic_array<Vorun::Component*>& out);

// For a native type the first component of that type; for the MonoBehaviour type the first script
// component whose instance's class is the script's class or derives from it (null without one).
Vorun::Component* FindComponentOfTypeOrScript(GameObject& gameObject, const RuntimeType* type,
                                              const MonoScript* script);

// The tag index of a managed tag name. Raises System.ArgumentException for a null or empty name
// and VorunEngine.VorunException for a name the tag manager does not know.
int32_t TagFromString(ScriptingStringPtr name);

// "null", or "<name> (<type>)" with the script's full class name or "VorunEngine.<class>".
EngineString ObjectToString(Object* object);

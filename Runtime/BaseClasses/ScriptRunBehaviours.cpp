#include "Runtime/BaseClasses/ScriptRunBehaviours.h"

#include "Runtime/BaseClasses/BehaviourManagers.h"

void ScriptRunBehaviourUpdate()
{
    if (BehaviourManager* manager = GetBehaviourManagerPtr())
        manager->RunPass();
}

void ScriptRunBehaviourFixedUpdate(bool worldPlayingThisFrame)
{
    if (!worldPlayingThisFrame)
        return;
    if (FixedBehaviourManager* manager = GetFixedBehaviourManagerPtr())
        manager->RunPass();
}

void ScriptRunBehaviourLateUpdate()
{
    if (LateBehaviourManager* manager = GetLateBehaviourManagerPtr())
        manager->RunPass();
}

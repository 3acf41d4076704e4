/*
 * Holds the three global managers from creation to destruction. The reference getters dereference
 * without a check, so they may be called only in that span; code that can run outside it uses the
 * pointer getters and tests for null.
 */
#include "Runtime/BaseClasses/BehaviourManagers.h"

namespace
{
BehaviourManager* g_BehaviourManager = nullptr;
FixedBehaviourManager* g_FixedBehaviourManager = nullptr;
LateBehaviourManager* g_LateBehaviourManager = nullptr;
} // namespace

BehaviourManager& GetBehaviourManager() { return *g_BehaviourManager; }

FixedBehaviourManager& GetFixedBehaviourManager() { return *g_FixedBehaviourManager; }

LateBehaviourManager& GetLateBehaviourManager() { return *g_LateBehaviourManager; }

BehaviourManager* GetBehaviourManagerPtr() { return g_BehaviourManager; }

FixedBehaviourManager* GetFixedBehaviourManagerPtr() { return g_FixedBehaviourManager; }

LateBehaviourManager* GetLateBehaviourManagerPtr() { return g_LateBehaviourManager; }

void CreateBehaviourManagers()
{
    g_BehaviourManager = new BehaviourManager;
    g_FixedBehaviourManager = new FixedBehaviourManager;
    g_LateBehaviourManager = new LateBehaviourManager;
}

void DestroyBehaviourManagers()
{
    // The manager's destructor detaches nodes still registered, so behaviours that outlive it hold
    // no links into it.
    delete g_BehaviourManager;
    g_BehaviourManager = nullptr;
    delete g_FixedBehaviourManager;
    g_FixedBehaviourManager = nullptr;
    delete g_LateBehaviourManager;
    g_LateBehaviourManager = nullptr;
}

#pragma once
// The three managers the player loop runs each frame: update, fixed-step update and late update.
// The global instances exist between the Behaviour class's initialise and cleanup callbacks.
#include "Runtime/BaseClasses/BaseBehaviourManager.h"

class BehaviourManager : public BaseBehaviourManager
{
  public:
    void RunPass() override { RunPassCalling<&Behaviour::Update>(); }
};

class FixedBehaviourManager : public BaseBehaviourManager
{
  public:
    void RunPass() override { RunPassCalling<&Behaviour::FixedUpdate>(); }
};

class LateBehaviourManager : public BaseBehaviourManager
{
  public:
    void RunPass() override { RunPassCalling<&Behaviour::LateUpdate>(); }
};

BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
// Null outside the managers' lifetime.
BehaviourManager* GetBehaviourManagerPtr();
FixedBehaviourManager* GetFixedBehaviourManagerPtr();
LateBehaviourManager* GetLateBehaviourManagerPtr();

void CreateBehaviourManagers();
// Deletes them in the order update, fixed update, late update.
void DestroyBehaviourManagers();

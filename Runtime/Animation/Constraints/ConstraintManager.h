#pragma once
// The behaviour manager of the animation constraints. Once a frame ("PreLateUpdate/
// ConstraintManagerUpdate") it collects the evaluatable constraints, orders them so each runs
// after the constraints that move its sources or its descendants' targets, and evaluates each
// group of equal order as one parallel job, writing the results back before the next group is
// built. Main thread; only the evaluation runs on job workers.
#include "Runtime/BaseClasses/BaseBehaviourManager.h"
#include "Runtime/Jobs/JobFence.h"

#include <unordered_set>

class ConstraintBehaviour;
class GameObject;

class ConstraintManager : public BaseBehaviourManager
{
  public:
    ConstraintManager() = default;
    // Clears the player-loop slot.
    ~ConstraintManager() override;

    void RunPass() override { Update(); }
    virtual void Update();

    static bool IsEvaluatable(Behaviour& behaviour);

  private:
    JobFence m_Fence;
};

using ConstraintSet = std::unordered_set<ConstraintBehaviour*>;
void CollectConstraintsInSubtree(GameObject& gameObject, ConstraintSet& set);
void CollectConstraintsOnAncestors(GameObject& gameObject, ConstraintSet& set);
void CollectConstraintDependencies(ConstraintBehaviour& constraint, ConstraintSet& set);

// Null before start-up and after clean-up.
ConstraintManager* GetConstraintManager();
// The start-up and clean-up of the single instance (registered at order 0 by this unit).
void CreateConstraintManager();
void DestroyConstraintManager();

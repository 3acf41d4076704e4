#pragma once
// The three pools of handle nodes (playables, graphs, outputs): lock-free stacks of free nodes,
// so playables may take handles while graphs are prepared on job threads. The pools are created
// on first use; the playable pool starts with 128 nodes of version 11.
#include "Runtime/Director/Core/HPlayable.h"

enum class HandleNodePoolKind
{
    Playables,
    Graphs,
    Outputs,
};

// A free node, or a new one (version 10, null target) when the pool is empty. Any thread.
HandleNode* AcquireHandleNode(HandleNodePoolKind kind);
// Nulls the target, bumps the version and returns the node to its pool. Any thread.
void ReleaseHandleNode(HandleNodePoolKind kind, HandleNode* node);
// Frees every free node of the three pools (director clean-up). Main thread, nothing in flight.
void FreeHandleNodePools();

// The handle of an object that keeps its node in `slot`: takes a node on first request and sets
// its target to the object on every request.
HandleNode* TakeHandleNode(HandleNodePoolKind kind, HandleNode*& slot, void* object);

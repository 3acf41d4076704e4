#pragma once
// The two process-wide pools every job queue shares: groups (each carried by its queue node)
// and job nodes. Taking falls back to allocating (label Thread) when a pool is empty, so the
// steady path never allocates. Any thread may take and return, through a small cache of its own
// that it hands back when it ends; the pools live while at least one job queue does, and every
// thread that used them must have ended (the main thread excepted) before the last queue goes.
#include "Runtime/Jobs/JobGroup.h"

namespace JobPools
{
// Queue set-up and destruction, main thread: the first acquire creates the pools, the last
// release frees every pooled group and node.
void Acquire();
void Release();

// A group with its header tag kept from its previous use (0 for a new one) and a queue node.
JobGroup* TakeGroup();
void ReturnGroup(JobGroup* group);

JobNode* TakeNode();
void ReturnNode(JobNode* node);
} // namespace JobPools

#pragma once
// The loading loops that bring a set of systems or probe sets into the data store within a time
// budget: each returns the milliseconds left, or -1 when the budget ran out before the set was
// done (the caller calls again in a later frame; what is loaded is skipped). Main thread.
#include "Runtime/GI/Enlighten/GIDataStore.h"

#include <set>
#include <string>

// The budget that means no limit.
inline constexpr int kGILoadWithoutLimit = 2147483647;

using GIHashSet = std::set<Hash128, GuidLessThan>;

int LoadSystemsData(GIDataStore& store, const std::string& folder, const GIHashSet& systems, int budgetMs);
int LoadProbeSetsData(GIDataStore& store, const std::string& folder, const GIHashSet& probeSets, int budgetMs);

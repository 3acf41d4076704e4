/*
 * Keeps the nesting depth and the commit count per thread, so no lock is needed; only a return to
 * depth zero counts.
 */
#include "Platform/QuartzCore/CATransaction.h"

namespace
{
thread_local int32_t t_Depth = 0;
thread_local int64_t t_Commits = 0;
} // namespace

void CATransaction::Begin() { ++t_Depth; }

bool CATransaction::Commit()
{
    if (t_Depth == 0)
        return false;
    if (--t_Depth == 0)
        ++t_Commits;
    return true;
}

int32_t CATransaction::Depth() { return t_Depth; }

int64_t CATransaction::CommitCount() { return t_Commits; }

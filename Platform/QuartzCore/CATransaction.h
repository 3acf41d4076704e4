#pragma once
// Explicit layer transactions: Begin and Commit nest per thread, and the layer changes made inside
// the outermost pair belong to one commit. Nothing is animated on this host, so a commit only
// closes the pair; the outermost commit is counted. A commit without an open transaction is
// refused.
#include <cstdint>

class CATransaction
{
  public:
    static void Begin();
    // False, changing nothing, when the thread has no open transaction.
    static bool Commit();
    // The open transactions of the calling thread.
    static int32_t Depth();
    // The outermost commits of the calling thread so far.
    static int64_t CommitCount();
};

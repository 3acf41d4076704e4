#pragma once
// How managed code names a node of a playable graph: the node and the version it had when the
// handle was made. A destroyed node changes its version, so old handles stop matching; a handle
// of version 0 was never created.
#include <cstdint>

struct PlayableGraphNode
{
    uint32_t version;
};

struct PlayableHandle
{
    PlayableGraphNode* node;
    uint32_t version;
};

// The check of the playable internal calls: true for a live handle, and for a handle without a
// node when null is allowed; otherwise raises the managed exception that says why (and does not
// return).
bool ValidatePlayableHandle(const PlayableHandle& handle, bool nullAllowed);

#pragma once
// The check that playable internal calls make of the handle managed code passes them. A handle of
// version 0 was never created.
#include "Runtime/Director/Core/HPlayable.h"

// True for a live handle, and for a handle without a node when null is allowed; otherwise raises
// the managed exception that says why (and does not return).
bool ValidatePlayableHandle(const HPlayable& handle, bool nullAllowed);

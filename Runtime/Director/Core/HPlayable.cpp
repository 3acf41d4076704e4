#include "Runtime/Director/Core/HPlayable.h"

bool HPlayable::IsValid() const { return node != nullptr && static_cast<uint32_t>(node->version) == version; }

Playable* HPlayable::Resolve() const { return IsValid() ? node->target : nullptr; }

#pragma once
// The compute resource list as the command stream carries it: groups, each a 32-bit count followed
// by that many elements per array, every array 4-aligned and back to back (the 64-bit arrays too).
// Buffers travel as their proxies; the reader replaces each by its real buffer.
#include "Runtime/GfxDevice/ComputeShaderResources.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

void WriteComputeResourceList(ThreadedStreamBuffer& stream, const ComputeShaderResources& resources);
void ReadComputeResourceList(ThreadedStreamBuffer& stream, ComputeShaderResources& out);
// The list with every buffer proxy replaced by its real buffer.
ComputeShaderResources ResolveComputeResourceList(const ComputeShaderResources& resources);

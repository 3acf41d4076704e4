#pragma once
// Appends a mesh's triangle indices with a vertex offset, between 16- and 32-bit widths, for the
// mesh particles. Pure; runs inside geometry jobs.
#include <cstddef>
#include <cstdint>

// Copies the whole triangles of the first count indices, each plus base (a 16-bit output keeps the
// low 16 bits), and returns the output advanced by count. The one or two entries of a trailing
// partial triangle get base itself, so no stale index reaches the device.
uint32_t* CopyTriangleIndices(uint32_t* output, const uint32_t* source, size_t count, uint32_t base);
uint16_t* CopyTriangleIndices(uint16_t* output, const uint32_t* source, size_t count, uint32_t base);
uint32_t* CopyTriangleIndices(uint32_t* output, const uint16_t* source, size_t count, uint32_t base);
uint16_t* CopyTriangleIndices(uint16_t* output, const uint16_t* source, size_t count, uint32_t base);

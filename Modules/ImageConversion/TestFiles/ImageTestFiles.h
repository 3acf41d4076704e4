#pragma once
// Test-only: PNG and JPEG files written in memory through libpng and libjpeg-turbo, for the
// decoder tests, the fuzz seeds and the benchmarks.
#include <cstdint>
#include <vector>

// rgba holds width x height x channels bytes, top row first. colorType is libpng's; bitDepth 1
// with a grey colour type packs the bytes' top bits.
std::vector<uint8_t> WriteTestPng(int32_t width, int32_t height, const std::vector<uint8_t>& pixels, int32_t colorType,
                                  int32_t bitDepth = 8, bool interlaced = false);
// rgb holds width x height x 3 bytes, top row first.
std::vector<uint8_t> WriteTestJpeg(int32_t width, int32_t height, const std::vector<uint8_t>& rgb, int32_t quality);
// A smooth, deterministic pattern of width x height x channels bytes.
std::vector<uint8_t> MakeTestPattern(int32_t width, int32_t height, int32_t channels);

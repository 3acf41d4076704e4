#pragma once
// Small images over test-owned byte buffers, and the errors an operation logs.
#include "Runtime/Image/ImageReference.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Pixel bytes with optional padding after each row, pre-filled with a marker byte so that
// writes outside the pixels show up.
struct TestImage
{
    static constexpr uint8_t kMarker = 0xCD;

    std::vector<uint8_t> bytes;
    ImageReference ref;

    TestImage(TextureFormat format, int32_t width, int32_t height, int32_t padding = 0)
    {
        int32_t rowBytes = width * static_cast<int32_t>(GetBytesFromTextureFormat(format)) + padding;
        bytes.assign(static_cast<size_t>(rowBytes) * height, kMarker);
        ref = MakeRawImageReference(width, height, rowBytes, format, bytes.data());
    }

    TestImage(TextureFormat format, int32_t width, int32_t height, const std::vector<uint8_t>& pixels)
        : TestImage(format, width, height)
    {
        EXPECT_EQ(pixels.size(), bytes.size());
        std::memcpy(bytes.data(), pixels.data(), std::min(pixels.size(), bytes.size()));
    }

    // Moving keeps the vector's buffer, so ref stays valid.
    TestImage(TestImage&&) = default;
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;

    template <typename T> std::vector<T> Values() const
    {
        std::vector<T> out(bytes.size() / sizeof(T));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
        return out;
    }

    template <typename T>
    static TestImage From(TextureFormat format, int32_t width, int32_t height, const std::vector<T>& values)
    {
        std::vector<uint8_t> raw(values.size() * sizeof(T));
        std::memcpy(raw.data(), values.data(), raw.size());
        return TestImage(format, width, height, raw);
    }
};

// The messages of the errors logged while the function ran.
template <typename Function> std::vector<std::string> CaptureErrors(Function&& function)
{
    LogCapture capture;
    function();
    std::vector<std::string> errors;
    for (const CapturedLogEntry& entry : capture.GetEntries())
        if (entry.mode & kLogModeError)
            errors.push_back(entry.message);
    return errors;
}

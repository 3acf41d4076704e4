/*
 * Checks plane layout, creation errors and lock pairing through the CVPixelBuffer free functions,
 * mostly on small buffers whose sizes can be worked out by hand. The expected values are computed
 * from width, height and padding in the test, not read back from the buffer.
 */
#include "Platform/CoreVideo/CVPixelBuffer.h"

#include "Platform/Metal/MTLTexture.h"

#include <gtest/gtest.h>

TEST(CVPixelBuffer, ABiPlanarBufferLaysOutFullSizeLumaThenHalfSizeChromaPairs)
{
    struct Case
    {
        uint32_t width, height, padding;
    };
    // The cases cover no padding, padding longer than the row itself, and a video-sized frame. For
    // 6 x 4 with padding 10 both planes have 16-byte rows, and chroma begins 64 bytes in.
    for (const Case& c : {Case{4, 2, 0}, Case{6, 4, 10}, Case{1280, 720, 64}})
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " +" << c.padding);
        CVPixelBufferAttributes attributes;
        attributes.pixelFormat = kCVPixelFormatType_420YpCbCr8BiPlanarFullRange;
        attributes.rowPadding = c.padding;
        CVPixelBufferRef buffer;
        ASSERT_EQ(
            CVPixelBufferCreate(c.width, c.height, kCVPixelFormatType_420YpCbCr8BiPlanarFullRange, attributes, &buffer),
            kCVReturnSuccess);
        // The format number is its four characters as bytes, highest first: 0x34 '4', 0x32 '2',
        // 0x30 '0', 0x66 'f'.
        EXPECT_EQ(CVPixelBufferGetPixelFormatType(buffer), 0x34323066u) << "'420f'";
        EXPECT_TRUE(CVPixelBufferIsPlanar(buffer));
        ASSERT_EQ(CVPixelBufferGetPlaneCount(buffer), 2u);
        EXPECT_EQ(CVPixelBufferGetWidthOfPlane(buffer, 0), c.width);
        EXPECT_EQ(CVPixelBufferGetHeightOfPlane(buffer, 0), c.height);
        EXPECT_EQ(CVPixelBufferGetBytesPerRowOfPlane(buffer, 0), c.width + c.padding);
        EXPECT_EQ(CVPixelBufferGetWidthOfPlane(buffer, 1), c.width / 2);
        EXPECT_EQ(CVPixelBufferGetHeightOfPlane(buffer, 1), c.height / 2);
        // Half as many pairs at two bytes each come to the luma width again; the padding is added
        // once per row, not halved.
        EXPECT_EQ(CVPixelBufferGetBytesPerRowOfPlane(buffer, 1), c.width + c.padding);
        EXPECT_EQ(CVPixelBufferGetBaseAddressOfPlane(buffer, 1) - CVPixelBufferGetBaseAddressOfPlane(buffer, 0),
                  static_cast<ptrdiff_t>((c.width + c.padding) * c.height))
            << "chroma follows the luma rows";
        // The last chroma byte is writable (ASan checks the extent).
        CVPixelBufferGetBaseAddressOfPlane(buffer, 1)[(c.width + c.padding) * (c.height / 2) - 1] = 1;
        // Index 2 is the first one past the planes, where the getters answer null or 0 and do not
        // read m_Planes.
        EXPECT_EQ(CVPixelBufferGetBaseAddressOfPlane(buffer, 2), nullptr);
        EXPECT_EQ(CVPixelBufferGetWidthOfPlane(buffer, 2), 0u);
    }
}

TEST(CVPixelBuffer, ABGRABufferHasNoPlanesAndItsOwnRows)
{
    CVPixelBufferRef buffer;
    ASSERT_EQ(CVPixelBufferCreate(3, 2, kCVPixelFormatType_32BGRA, {}, &buffer), kCVReturnSuccess);
    EXPECT_FALSE(CVPixelBufferIsPlanar(buffer));
    EXPECT_EQ(CVPixelBufferGetPlaneCount(buffer), 0u);
    // Three pixels of four bytes each, with no alignment added.
    EXPECT_EQ(buffer->BytesPerRow(), 12u);
    // Plane 0 is refused too, since a BGRA buffer counts no planes; its bytes are reached through
    // BaseAddress.
    EXPECT_EQ(CVPixelBufferGetBaseAddressOfPlane(buffer, 0), nullptr);
}

TEST(CVPixelBuffer, CreationRefusesWhatNoLayoutHolds)
{
    struct Case
    {
        const char* name;
        uint32_t width, height, format, attributeFormat, padding;
        CVReturn expected;
    };
    // Short names that keep each row of the table on one line.
    const uint32_t f420 = kCVPixelFormatType_420YpCbCr8BiPlanarFullRange;
    const uint32_t bgra = kCVPixelFormatType_32BGRA;
    for (const Case& c : {
             Case{"odd width", 5, 4, f420, f420, 0, kCVReturnInvalidSize},
             Case{"odd height", 4, 3, f420, f420, 0, kCVReturnInvalidSize},
             Case{"zero side", 0, 4, f420, f420, 0, kCVReturnInvalidSize},
             Case{"formats disagree", 4, 4, f420, bgra, 0, kCVReturnInvalidPixelFormat},
             Case{"unknown format", 4, 4, 0x34323076, 0x34323076, 0, kCVReturnInvalidPixelFormat},
             Case{"padded BGRA", 4, 4, bgra, bgra, 8, kCVReturnInvalidArgument},
             Case{"padding wider than any row", 4, 4, f420, f420, kMaxCVPixelBufferSide + 1, kCVReturnInvalidArgument},
         })
    {
        // Names the failing row, as all cases share the same expectations.
        SCOPED_TRACE(c.name);
        CVPixelBufferAttributes attributes;
        attributes.pixelFormat = c.attributeFormat;
        attributes.rowPadding = c.padding;
        // Starts as a real buffer, so the null check at the end shows that a failed creation
        // clears the caller's pointer and does not leave the old buffer in it.
        CVPixelBufferRef buffer = std::make_shared<CVPixelBuffer>(2, 2, CVPixelBufferAttributes{});
        // The order of the checks decides the code returned: a zero side fails before the formats
        // are looked at, and the unknown format, equal in both places, passes the agreement test
        // and fails the list of supported ones.
        EXPECT_EQ(CVPixelBufferCreate(c.width, c.height, c.format, attributes, &buffer), c.expected);
        EXPECT_EQ(buffer, nullptr);
    }
}

TEST(CVPixelBuffer, AReadOnlyLockIsGivenBackWithTheSameFlag)
{
    CVPixelBufferAttributes attributes;
    attributes.pixelFormat = kCVPixelFormatType_420YpCbCr8BiPlanarFullRange;
    CVPixelBufferRef buffer;
    ASSERT_EQ(CVPixelBufferCreate(2, 2, attributes.pixelFormat, attributes, &buffer), kCVReturnSuccess);
    EXPECT_EQ(CVPixelBufferLockBaseAddress(buffer, kCVPixelBufferLock_ReadOnly), kCVReturnSuccess);
    // One read-only lock is held, so both counts are 1 and no writing lock is left to give back.
    // The refusal must leave the lock in place, which the count of 1 below confirms.
    EXPECT_EQ(CVPixelBufferUnlockBaseAddress(buffer, 0), kCVReturnInvalidArgument) << "not a writing lock";
    EXPECT_EQ(buffer->LockCount(), 1);
    EXPECT_EQ(CVPixelBufferUnlockBaseAddress(buffer, kCVPixelBufferLock_ReadOnly), kCVReturnSuccess);
    // The count is back at 0, so a second unlock is refused and the count does not go negative.
    EXPECT_EQ(CVPixelBufferUnlockBaseAddress(buffer, kCVPixelBufferLock_ReadOnly), kCVReturnInvalidArgument);
    // The wrapper answers for a null reference itself, without reaching Lock.
    EXPECT_EQ(CVPixelBufferLockBaseAddress(nullptr, 0), kCVReturnInvalidArgument);
}

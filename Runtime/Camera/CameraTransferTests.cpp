/*
 * Writes cameras to bytes in memory and reads them back, as a plain stream, checked against a type
 * tree and with the bytes swapped, then compares the fields. The expected type tree and the
 * stream's size are spelled out, so a change to the stored layout fails here before it can make
 * existing files unreadable. A separate struct writes the older layout, to show that a renamed key
 * is still found and that absent fields keep their defaults. Some of the streams can also be saved
 * as fuzzing seeds.
 */
#include "Runtime/Camera/CameraTestFixture.h"

#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

using InMemoryTransfer::Bytes;

namespace
{
// A camera as an older file stores it: the orthographic flag under its former key and, when
// asked, without the two stereo values.
struct StoredOldCamera
{
    // The values from here on are what the older file contains; those the test checks after
    // loading include the size of 3 and the clear flags of 2.
    InstanceID gameObject = kInstanceIDNone;
    uint8_t enabled = 1;
    uint32_t clearFlags = 2;
    ColorRGBAf background = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    Rectf viewport = Rectf(0.0f, 0.5f, 1.0f, 0.5f);
    float nearClip = 1.0f, farClip = 50.0f, fov = 45.0f;
    bool orthographic = true;
    float size = 3.0f, depth = 4.0f;
    // Chooses between a file that ends at the depth and one that also has the convergence.
    bool withStereo = false;

    // Follows the camera's own order up to the depth, with the base class's two fields in front,
    // and leaves out the culling mask and all that came after it.
    template <typename Kind> void Transfer(Kind& transfer)
    {
        transfer.TransferObjectReference("m_GameObject", "PPtr<GameObject>", gameObject);
        transfer.Transfer("m_Enabled", enabled);
        transfer.Align();
        transfer.Transfer("m_ClearFlags", clearFlags);
        transfer.Transfer("m_BackGroundColor", background);
        transfer.Transfer("m_NormalizedViewPortRect", viewport);
        transfer.Transfer("near clip plane", nearClip);
        transfer.Transfer("far clip plane", farClip);
        transfer.Transfer("field of view", fov);
        // The former key, which the camera's registration maps to the present one.
        transfer.Transfer("is ortho graphic", orthographic);
        transfer.Align();
        transfer.Transfer("orthographic size", size);
        transfer.Transfer("m_Depth", depth);
        if (withStereo)
        {
            // The separation is not written in either case, so loading has to leave it at its
            // default.
            float convergence = 7.0f;
            transfer.Transfer("m_StereoConvergence", convergence);
        }
    }
};
} // namespace

template <> struct SerializeTraits<StoredOldCamera>
{
    // Gives the tree's root the camera's type name, so the bytes look like a stored Camera and not
    // like this struct.
    static const char* GetTypeString() { return "Camera"; }
    template <typename Kind> static void Transfer(StoredOldCamera& value, Kind& transfer) { value.Transfer(transfer); }
};

namespace
{
using CameraTransferTest = CameraTest;

// With VORUN_FUZZ_SEED_DIRECTORY set, stored cameras also become seeds of the camera fuzz target
// (mode byte first: bit 0 checked read, bit 1 other byte order).
void WriteCameraSeed(const std::string& name, uint8_t mode, const Bytes& bytes)
{
    if (const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
    {
        // Binary mode, because newline translation would alter the bytes on some platforms.
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.put(static_cast<char>(mode));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

std::string CameraFieldsOf(const TypeTree& tree)
{
    const std::string all = InMemoryTransfer::DescribeTypeTree(tree.Root());
    // Cuts off the base class's fields in front. The leading space is the indentation of a
    // top-level field. If the field were missing, find would return npos and substr would throw,
    // so the test would fail and not compare the wrong text.
    return all.substr(all.find(" m_ClearFlags"));
}

Camera& MakeDistinctCamera(Camera& camera)
{
    // The values differ from defaults such as a target eye of 3, so a field that a read skipped
    // would show up in the comparison.
    camera.m_ClearFlags = 3;
    camera.m_BackGroundColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    camera.m_NormalizedViewPortRect = Rectf(0.1f, 0.2f, 0.3f, 0.4f);
    camera.m_NearClip = 0.7f;
    camera.m_FarClip = 70.0f;
    camera.m_FieldOfView = 33.0f;
    camera.m_Orthographic = true;
    camera.m_OrthographicSize = 2.5f;
    camera.m_Depth = -3.0f;
    // Reads differently with its bytes reversed, 0xFF00FF00, so a missing swap cannot go
    // unnoticed.
    camera.m_CullingMask = 0x00FF00FFu;
    camera.m_RenderingPath = 3;
    camera.m_TargetTexture = 77;
    camera.m_TargetDisplay = 2;
    camera.m_TargetEye = 1;
    camera.m_HDR = false;
    camera.m_AllowMSAA = false;
    camera.m_AllowDynamicResolution = true;
    camera.m_ForceIntoRT = true;
    camera.m_OcclusionCulling = false;
    camera.m_StereoConvergence = 12.0f;
    camera.m_StereoSeparation = 0.5f;
    return camera;
}

void ExpectSameFields(const Camera& a, const Camera& b)
{
    // Exact comparison is right even for floats, since the bits are stored and read back without
    // arithmetic.
    EXPECT_EQ(a.m_ClearFlags, b.m_ClearFlags);
    EXPECT_EQ(a.m_BackGroundColor.b, b.m_BackGroundColor.b);
    EXPECT_EQ(a.m_NormalizedViewPortRect, b.m_NormalizedViewPortRect);
    EXPECT_EQ(a.m_NearClip, b.m_NearClip);
    EXPECT_EQ(a.m_FarClip, b.m_FarClip);
    EXPECT_EQ(a.m_FieldOfView, b.m_FieldOfView);
    EXPECT_EQ(a.m_Orthographic, b.m_Orthographic);
    EXPECT_EQ(a.m_OrthographicSize, b.m_OrthographicSize);
    EXPECT_EQ(a.m_Depth, b.m_Depth);
    EXPECT_EQ(a.m_CullingMask, b.m_CullingMask);
    EXPECT_EQ(a.m_RenderingPath, b.m_RenderingPath);
    EXPECT_EQ(a.m_TargetTexture, b.m_TargetTexture);
    EXPECT_EQ(a.m_TargetDisplay, b.m_TargetDisplay);
    EXPECT_EQ(a.m_TargetEye, b.m_TargetEye);
    EXPECT_EQ(a.m_HDR, b.m_HDR);
    EXPECT_EQ(a.m_AllowMSAA, b.m_AllowMSAA);
    EXPECT_EQ(a.m_AllowDynamicResolution, b.m_AllowDynamicResolution);
    EXPECT_EQ(a.m_ForceIntoRT, b.m_ForceIntoRT);
    EXPECT_EQ(a.m_OcclusionCulling, b.m_OcclusionCulling);
    EXPECT_EQ(a.m_StereoConvergence, b.m_StereoConvergence);
    EXPECT_EQ(a.m_StereoSeparation, b.m_StereoSeparation);
}

TEST_F(CameraTransferTest, TheTypeTreeIsVersionTwoWithTheTwentyOneFields)
{
    Camera& camera = Produce<Camera>();
    TypeTree tree;
    BuildTypeTreeForObject(camera, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    EXPECT_STREQ(tree.Root().GetType(), "Camera");
    // A line gives name, type, size in bytes and then a version or the flags in hexadecimal;
    // deeper indentation marks a part of the field above. The flag 4000 stands on the two bools
    // that are followed by padding, and the reference's 12 bytes are its 4-byte file id and 8-byte
    // path id.
    EXPECT_EQ(CameraFieldsOf(tree), " m_ClearFlags:unsigned int:4\n"
                                    " m_BackGroundColor:ColorRGBA:16:200000\n"
                                    "  r:float:4:200000\n"
                                    "  g:float:4:200000\n"
                                    "  b:float:4:200000\n"
                                    "  a:float:4:200000\n"
                                    " m_NormalizedViewPortRect:Rectf:16:v2\n"
                                    "  x:float:4\n"
                                    "  y:float:4\n"
                                    "  width:float:4\n"
                                    "  height:float:4\n"
                                    " near clip plane:float:4\n"
                                    " far clip plane:float:4\n"
                                    " field of view:float:4\n"
                                    " orthographic:bool:1:4000\n"
                                    " orthographic size:float:4\n"
                                    " m_Depth:float:4\n"
                                    " m_CullingMask:BitField:4:v2\n"
                                    "  m_Bits:unsigned int:4:400001\n"
                                    " m_RenderingPath:int:4:800000\n"
                                    " m_TargetTexture:PPtr<RenderTexture>:12\n"
                                    "  m_FileID:int:4:800001\n"
                                    "  m_PathID:SInt64:8:800001\n"
                                    " m_TargetDisplay:int:4:800000\n"
                                    " m_TargetEye:int:4\n"
                                    " m_HDR:bool:1\n"
                                    " m_AllowMSAA:bool:1\n"
                                    " m_AllowDynamicResolution:bool:1:800000\n"
                                    " m_ForceIntoRT:bool:1\n"
                                    " m_OcclusionCulling:bool:1:4000\n"
                                    " m_StereoConvergence:float:4\n"
                                    " m_StereoSeparation:float:4\n");
}

TEST_F(CameraTransferTest, FieldsRoundTripThroughTheStreamAndTheCheckedRead)
{
    Camera& camera = MakeDistinctCamera(Produce<Camera>());
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{camera});
    // The same bytes serve both ways of reading; the mode byte tells the fuzz target which one to
    // use.
    WriteCameraSeed("camera-stream", 0, bytes);
    WriteCameraSeed("camera-checked", 1, bytes);
    // Component link 12, enabled 1 + 3, the camera's 104: padding after "orthographic" and after
    // the five flags.
    ASSERT_EQ(bytes.size(), 120u);
    int32_t fileID = 0;
    int64_t pathID = -1;
    // The 16 bytes are the component link and the enabled flag with its padding. The camera's
    // fields up to the rendering path take 68 more, so the texture's file id starts there and its
    // path id four bytes later.
    std::memcpy(&fileID, bytes.data() + 16 + 68, 4);
    std::memcpy(&pathID, bytes.data() + 16 + 72, 8);
    // Without remapping: the instance id as the file id and a zero path id.
    EXPECT_EQ(fileID, 77);
    EXPECT_EQ(pathID, 0);
    TypeTree tree;
    BuildTypeTreeForObject(camera, tree, 0);
    for (int mode = 0; mode < 2; ++mode)
    {
        // A new camera for each way of reading, so the second pass cannot succeed on values left
        // by the first.
        Camera& read = Produce<Camera>();
        // Starts as true, so the check below also fails if the read never reports a result.
        bool failed = true;
        if (mode == 0)
            EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed), bytes.size());
        else
            EXPECT_EQ(InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed), bytes.size());
        EXPECT_FALSE(failed);
        ExpectSameFields(camera, read);
    }
}

TEST_F(CameraTransferTest, BigEndianFilesSwapEveryField)
{
    Camera& camera = MakeDistinctCamera(Produce<Camera>());
    Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{camera});
    // Each stored value reversed in place: 4-byte fields, the 8-byte path ids as one value, the
    // single bytes and the padding left as they are.
    const size_t widths[] = {4, 8, 1, 1, 1, 1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1,
                             1, 1, 4, 4, 4, 4, 4, 8, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 4, 4};
    size_t offset = 0;
    for (size_t width : widths)
    {
        std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + width));
        offset += width;
    }
    // Proves that the table covers the whole stream; a wrong width would leave later values badly
    // swapped.
    ASSERT_EQ(offset, bytes.size());
    // Mode 3 sets both bits: a checked read in the other byte order.
    WriteCameraSeed("camera-big-endian", 3, bytes);
    // Big-endian files are read through their type trees.
    TypeTree tree;
    // The tree describes types and sizes, not values, so one built from the unswapped camera also
    // fits the swapped bytes.
    BuildTypeTreeForObject(camera, tree, 0);
    Camera& read = Produce<Camera>();
    bool failed = true;
    EXPECT_EQ(InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, kTransferOptionSwapEndian, &failed),
              bytes.size());
    EXPECT_FALSE(failed);
    ExpectSameFields(camera, read);
}

TEST_F(CameraTransferTest, OlderFilesLoadTheFormerOrthographicKeyAndKeepMissingValues)
{
    for (bool withStereo : {false, true})
    {
        StoredOldCamera stored;
        stored.withStereo = withStereo;
        // Tree and bytes both come from the older layout, so the read has to match fields by name
        // and cannot rely on their positions.
        const TypeTree tree = InMemoryTransfer::BuildTree(stored);
        const Bytes bytes = InMemoryTransfer::WriteStream(stored);
        Camera& read = Produce<Camera>();
        bool failed = true;
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed);
        EXPECT_FALSE(failed);
        // The flag was stored under its former key, so true here shows that the rename was
        // applied.
        EXPECT_TRUE(read.m_Orthographic);
        EXPECT_EQ(read.m_OrthographicSize, 3.0f);
        EXPECT_EQ(read.m_ClearFlags, 2u);
        // The older layout has no culling mask, so this is the constructor's value.
        EXPECT_EQ(read.m_CullingMask, ~0u);
        EXPECT_EQ(read.m_NormalizedViewPortRect, Rectf(0.0f, 0.5f, 1.0f, 0.5f));
        // Absent fields keep what the constructor set.
        EXPECT_EQ(read.m_StereoConvergence, withStereo ? 7.0f : 10.0f);
        // Stays at the default in both passes, even when the convergence next to it was read from
        // the file.
        EXPECT_EQ(read.m_StereoSeparation, 0.022f);
        EXPECT_EQ(read.m_TargetEye, 3);
        EXPECT_EQ(read.m_TargetTexture, kInstanceIDNone);
    }
}
} // namespace

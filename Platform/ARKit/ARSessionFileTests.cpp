/*
 * Tests the session file reader through real files: each test writes PNG images and a JSON text
 * into an ARSessionTestFolder, loads them and checks the session or the refusal reason. The first
 * tests cover what a good file yields, down to single bytes of the pixel buffers; a table of bad
 * files then covers the reasons. The last test works on the process-wide installed file, so it
 * clears that before and after itself.
 */
#include "Platform/ARKit/ARSessionFile.h"

#include "Platform/ARKit/ARConfiguration.h"

#include "Platform/ARKit/ARSessionTestFolder.h"

#include <gtest/gtest.h>

namespace
{
// Red, green, blue, alpha. Grey has equal colour parts, so its chroma is neutral; red pushes Cr to
// the top of its range.
const uint8_t kRed[4] = {255, 0, 0, 255};
const uint8_t kGrey[4] = {128, 128, 128, 255};

// Goes through LoadARSessionFile rather than the text parser, so image names resolve against the
// folder the JSON was written to and the path is filled in.
std::shared_ptr<const ARSessionFile> Load(const ARSessionTestFolder& folder, const std::string& json,
                                          std::string* error)
{
    return LoadARSessionFile(folder.WriteSession("session.json", json), error);
}
} // namespace

// One file that uses each top-level list once. The second frame has only the required keys, which
// shows the defaults, and the anchors are written out of time order, with the removal of "floor"
// above its addition.
TEST(ARSessionFile, AFileGivesItsFramesAnchorsInterruptionsAndFailure)
{
    ARSessionTestFolder folder;
    folder.WriteImage("camera.png", 4, 2, kGrey);
    std::string error;
    const auto file = Load(folder, R"({
        "orientationTrackingSupported": false,
        "frames": [
          {"time": 0.5, "image": "camera.png", "intrinsics": [3, 4, 2, 1],
           "transform": [1,0,0,0, 0,1,0,0, 0,0,1,0, 1,2,3,1],
           "trackingState": 5, "trackingStateReason": -1,
           "light": {"ambientIntensity": 500, "ambientColorTemperature": 5000},
           "points": [[1, 2, 3], [4, 5, 6]]},
          {"time": 0.75, "intrinsics": [3, 4, 2, 1]}
        ],
        "anchors": [
          {"time": 2.0, "change": "removed", "kind": "plane", "name": "floor"},
          {"time": 1.0, "change": "added", "kind": "plane", "name": "floor", "alignment": 0,
           "center": [0.5, 0, -0.5], "extent": [2, 0, 3]},
          {"time": 1.5, "change": "added", "kind": "face", "name": "me"}
        ],
        "interruptions": [{"start": 3, "end": 3.5}],
        "failure": {"time": 4, "description": "The camera went away."}
    })",
                           &error);
    // An assertion, because everything below dereferences the session; the streamed error shows
    // why a load failed.
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->path, folder.Path() + "/session.json");
    EXPECT_TRUE(file->worldTrackingSupported);
    EXPECT_FALSE(file->orientationTrackingSupported);
    ASSERT_EQ(file->frames.size(), 2u);
    const ARSessionFileFrame& first = file->frames[0];
    EXPECT_EQ(first.time, 0.5);
    // Elements 12 to 14 of "transform" are 1, 2, 3 and fill the last column, which pins the
    // column-by-column order. Read by rows, they would end up in the w parts instead.
    EXPECT_EQ(first.transform.columns[3].x, 1.0f);
    EXPECT_EQ(first.transform.columns[3].z, 3.0f);
    EXPECT_EQ(first.intrinsics[0], 3.0f);
    EXPECT_EQ(first.intrinsics[3], 1.0f);
    EXPECT_EQ(first.trackingState, 5) << "out-of-range states pass through";
    EXPECT_EQ(first.trackingStateReason, -1);
    EXPECT_TRUE(first.hasLight);
    EXPECT_EQ(first.ambientIntensity, 500.0);
    EXPECT_EQ(first.ambientColorTemperature, 5000.0);
    ASSERT_EQ(first.points.size(), 2u);
    EXPECT_EQ(first.points[1].y, 5.0f);
    ASSERT_TRUE(first.image);
    EXPECT_EQ(first.image->Width(), 4u);
    // Compares the references, so this holds only if both frames share the buffer; an equal copy
    // would not do.
    EXPECT_EQ(file->frames[1].image, first.image) << "a frame without an image keeps the one before";
    EXPECT_EQ(file->frames[1].trackingState, ARTrackingStateNormal) << "default";
    EXPECT_FALSE(file->frames[1].hasLight);
    EXPECT_FALSE(file->frames[1].hasPoints);

    ASSERT_EQ(file->anchorEvents.size(), 3u);
    // The written times 2.0, 1.0, 1.5 become 1.0, 1.5, 2.0, so index 1 is the face and index 2 the
    // removal.
    EXPECT_EQ(file->anchorEvents[0].time, 1.0) << "in time order";
    EXPECT_EQ(file->anchorEvents[0].change, ARSessionFileAnchorChange::Added);
    EXPECT_EQ(file->anchorEvents[0].extent.z, 3.0f);
    EXPECT_EQ(file->anchorEvents[0].center.x, 0.5f);
    EXPECT_TRUE(file->anchorEvents[1].face);
    EXPECT_EQ(file->anchorEvents[2].change, ARSessionFileAnchorChange::Removed);
    ASSERT_EQ(file->interruptions.size(), 1u);
    EXPECT_EQ(file->interruptions[0].end, 3.5);
    EXPECT_TRUE(file->fails);
    EXPECT_EQ(file->failureTime, 4.0);
    EXPECT_EQ(file->failureDescription, "The camera went away.");
}

// Frames 0 and 2 name the same file and frame 1 another, which shows the cache works by name and
// not just from one frame to the next. The padding of 3 makes a row longer than its pixels, so
// code that mixes up width and stride would read wrong bytes.
TEST(ARSessionFile, EachImageIsDecodedOnceIntoA420fBufferOfBT601FullRange)
{
    ARSessionTestFolder folder;
    folder.WriteImage("red.png", 4, 2, kRed);
    folder.WriteImage("grey.png", 4, 2, kGrey);
    std::string error;
    const auto file = Load(folder, R"({"rowPadding": 3, "frames": [
        {"time": 0, "image": "red.png", "intrinsics": [1, 1, 2, 1]},
        {"time": 1, "image": "grey.png", "intrinsics": [1, 1, 2, 1]},
        {"time": 2, "image": "red.png", "intrinsics": [1, 1, 2, 1]}]})",
                           &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->frames[0].image, file->frames[2].image) << "one buffer per file name";
    EXPECT_NE(file->frames[0].image, file->frames[1].image);
    struct Case
    {
        size_t frame;
        uint8_t y, cb, cr;
    };
    // Y = .299 R + .587 G + .114 B; Cb = 128 - .168736 R - .331264 G + .5 B; Cr = 128 + .5 R - .418688 G - .081312 B.
    for (const Case& c : {Case{0, 76, 85, 255}, Case{1, 128, 128, 128}})
    {
        SCOPED_TRACE(c.frame);
        const CVPixelBufferRef& image = file->frames[c.frame].image;
        ASSERT_EQ(CVPixelBufferGetPixelFormatType(image), kCVPixelFormatType_420YpCbCr8BiPlanarFullRange);
        EXPECT_EQ(CVPixelBufferGetBytesPerRowOfPlane(image, 0), 4u + 3u);
        // The chroma row is as long as the luma row: 4 pixels make 2 pairs of 2 bytes, plus the
        // same 3 bytes of padding.
        EXPECT_EQ(CVPixelBufferGetBytesPerRowOfPlane(image, 1), 4u + 3u);
        const uint8_t* luma = CVPixelBufferGetBaseAddressOfPlane(image, 0);
        const uint8_t* chroma = CVPixelBufferGetBaseAddressOfPlane(image, 1);
        EXPECT_EQ(luma[0], c.y);
        // A row takes 7 bytes, so the second starts at 7 and its last pixel is 3 further on.
        EXPECT_EQ(luma[7 + 3], c.y) << "second row, last pixel";
        // Pixels fill bytes 0 to 3, so byte 4 is the first one of padding.
        EXPECT_EQ(luma[4], 0) << "padding stays zero";
        EXPECT_EQ(chroma[0], c.cb);
        EXPECT_EQ(chroma[1], c.cr);
        // Cb and Cr alternate, so the second pair lies in bytes 2 and 3.
        EXPECT_EQ(chroma[3], c.cr) << "second pair";
    }
}

// Red tells the byte order apart: in BGRA the 255 is at byte 2, in RGBA it would be at byte 0.
TEST(ARSessionFile, ABGRASessionHoldsTheImageAsBGRA)
{
    ARSessionTestFolder folder;
    folder.WriteImage("red.png", 2, 2, kRed);
    std::string error;
    const auto file = Load(
        folder, R"({"pixelFormat": "BGRA", "frames": [{"time": 0, "image": "red.png", "intrinsics": [1, 1, 1, 1]}]})",
        &error);
    ASSERT_TRUE(file) << error;
    const CVPixelBufferRef& image = file->frames[0].image;
    EXPECT_EQ(CVPixelBufferGetPixelFormatType(image), kCVPixelFormatType_32BGRA);
    // This format has no planes, so the pixels are read from the buffer's own base address.
    EXPECT_EQ(CVPixelBufferGetPlaneCount(image), 0u);
    EXPECT_EQ(image->BaseAddress()[0], 0) << "blue";
    EXPECT_EQ(image->BaseAddress()[2], 255) << "red";
}

// Each case breaks one rule and names a part of the reason it must give. Where the place matters,
// the expected text includes it, as in "frames[0].time".
TEST(ARSessionFile, ABadFileIsRefusedWithItsReason)
{
    ARSessionTestFolder folder;
    folder.WriteImage("camera.png", 4, 2, kGrey);
    // Three pixels wide: a proper PNG that the default 420f format cannot hold.
    folder.WriteImage("odd.png", 3, 2, kGrey);
    // Exists and can be read, so the load gets past the file step and fails on the content.
    folder.WriteBytes("text.png", {'n', 'o', 't'});
    const std::string frame = R"({"time": 0, "image": "camera.png", "intrinsics": [1, 1, 1, 1]})";
    struct Case
    {
        const char* json;
        const char* reason;
    };
    // Deliberately left open after the first frame; the cases below append "]" and whatever
    // follows it.
    const std::string withFrame = std::string(R"({"frames": [)") + frame;
    // The cases on pixelFormat and rowPadding have no frames, yet they must report the setting, so
    // they also pin that settings are checked first. In the raw strings \n stays a JSON escape;
    // the parser turns it into a real newline, which the reason must show as \x0A.
    const Case cases[] = {
        {"{\"frames\": [", "not JSON"},
        {"[]", "session: expected an object"},
        {"{}", "frames: the session has no frames"},
        {R"({"frames": {}})", "frames: expected an array"},
        {R"({"frames": [{"time": 0, "image": "camera.png"}]})", "frames[0]: \"intrinsics\" is missing"},
        {R"({"frames": [{"time": 0, "intrinsics": [1, 1, 1, 1]}]})", "frames[0]: \"image\" is missing"},
        {R"({"frames": [{"time": "0", "image": "camera.png", "intrinsics": [1, 1, 1, 1]}]})",
         "frames[0].time: expected a number"},
        {R"({"frames": [{"time": -1, "image": "camera.png", "intrinsics": [1, 1, 1, 1]}]})", "negative time"},
        {R"({"frames": [{"time": NaN, "image": "camera.png", "intrinsics": [1, 1, 1, 1]}]})", "not a finite number"},
        {R"({"frames": [{"time": 1e7, "image": "camera.png", "intrinsics": [1, 1, 1, 1]}]})",
         "frames[0].time: later than 1000000 seconds"},
        {R"({"frames": [{"time": 0, "image": "camera.png", "intrinsics": [1e300, 1, 1, 1]}]})",
         "frames[0].intrinsics: out of range"},
        {R"({"frames": [{"time": 0, "image": "camera.png", "intrinsics": [1, 1, 1]}]})",
         "expected an array of 4 numbers"},
        {R"({"frames": [{"time": 0, "image": "camera.png", "intrinsics": [1, 1, 1, 1], "transform": [1]}]})",
         "frames[0].transform: expected an array of 16 numbers"},
        {R"({"frames": [{"time": 0, "image": "camera.png", "intrinsics": [1, 1, 1, 1], "trackingState": 1.5}]})",
         "frames[0].trackingState: expected an integer"},
        {R"({"frames": [{"time": 0, "image": "missing.png", "intrinsics": [1, 1, 1, 1]}]})",
         "cannot read image \"missing.png\""},
        {R"({"frames": [{"time": 0, "image": "text.png", "intrinsics": [1, 1, 1, 1]}]})", "is not a PNG file"},
        {R"({"frames": [{"time": 0, "image": "odd.png", "intrinsics": [1, 1, 1, 1]}]})", "sides must be even"},
        {R"({"frames": [{"time": 0, "image": "../camera.png", "intrinsics": [1, 1, 1, 1]}]})",
         "is not a relative path inside the session file's folder"},
        {R"({"frames": [{"time": 0, "image": "/etc/passwd", "intrinsics": [1, 1, 1, 1]}]})",
         "is not a relative path inside the session file's folder"},
        {R"({"frames": [{"time": 0, "image": "two\nlines.png", "intrinsics": [1, 1, 1, 1]}]})",
         "cannot read image \"two\\x0Alines.png\""},
        {R"({"frames": [{"time": 1, "image": "camera.png", "intrinsics": [1, 1, 1, 1]},
                        {"time": 0.5, "intrinsics": [1, 1, 1, 1]}]})",
         "frames[1]: earlier than the frame before it"},
        {R"({"pixelFormat": "YUV", "frames": []})", "pixelFormat: must be \"420f\" or \"BGRA\""},
        {R"({"rowPadding": -1, "frames": []})", "rowPadding: must be 0 to 4096 bytes"},
        {R"({"pixelFormat": "BGRA", "rowPadding": 4, "frames": []})", "only \"420f\" rows are padded"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        // Fresh for each case, so a reason left over from the one before cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(Load(folder, c.json, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
    // The first text holds one or more events, the second the expected part of the reason. The
    // order errors name the anchor, "a", and not its index.
    const std::string anchorCases[][2] = {
        {R"({"time": 1, "change": "updated", "kind": "plane", "name": "a"})", "\"a\": updated before it was added"},
        {R"({"time": 1, "change": "removed", "kind": "face", "name": "a"})", "\"a\": removed before it was added"},
        {R"({"time": 1, "change": "added", "kind": "plane", "name": "a"},
            {"time": 2, "change": "added", "kind": "plane", "name": "a"})",
         "\"a\": added again before it was removed"},
        {R"({"time": 1, "change": "moved", "kind": "plane", "name": "a"})", "\"change\" must be"},
        {R"({"time": 1, "change": "added", "kind": "cube", "name": "a"})", "\"kind\" must be \"plane\" or \"face\""},
        {R"({"time": 1, "change": "added", "kind": "plane", "name": ""})", "\"name\" must be a non-empty text"},
        {R"({"time": 1, "change": "added", "kind": "plane", "name": "a", "extent": [-1, 0, 1]})", "negative extent"},
    };
    for (const auto& c : anchorCases)
    {
        SCOPED_TRACE(c[0]);
        std::string error;
        // Completes the open text to {"frames": [...], "anchors": [...]}. The frame is valid, so a
        // refusal can only come from the anchors.
        EXPECT_FALSE(Load(folder, withFrame + "], \"anchors\": [" + c[0] + "]}", &error));
        EXPECT_NE(error.find(c[1]), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Load(folder, withFrame + R"(], "interruptions": [{"start": 2, "end": 1}]})", &error));
    EXPECT_NE(error.find("ends before it starts"), std::string::npos) << error;
    EXPECT_FALSE(LoadARSessionFile(folder.Path() + "/absent.json", &error));
    // Compared in full: the string still held the previous reason, so this also shows that it is
    // replaced and not appended to.
    EXPECT_EQ(error, "cannot read the file");
}

TEST(ARSessionFile, TheInstalledFileDecidesWhatIsSupported)
{
    ARSessionTestFolder folder;
    folder.WriteImage("camera.png", 2, 2, kGrey);
    std::string error;
    // The installed file is global to the process, so the test does not rely on what ran before
    // it.
    SetInstalledARSessionFile(nullptr);
    EXPECT_FALSE(ARWorldTrackingConfiguration::isSupported()) << "no file, no tracking";
    EXPECT_FALSE(AROrientationTrackingConfiguration::isSupported());
    const auto file = Load(
        folder,
        R"({"worldTrackingSupported": false, "frames": [{"time": 0, "image": "camera.png", "intrinsics": [1, 1, 1, 1]}]})",
        &error);
    // If this stops the test, nothing has been installed yet and no file is left behind.
    ASSERT_TRUE(file) << error;
    SetInstalledARSessionFile(file);
    // World tracking was false without a file as well; it is orientation tracking turning true, by
    // its default, that shows the file is being asked.
    EXPECT_FALSE(ARWorldTrackingConfiguration::isSupported());
    EXPECT_TRUE(AROrientationTrackingConfiguration::isSupported());
    // Leaves the process without a file for the tests that run afterwards.
    SetInstalledARSessionFile(nullptr);
}

/*
 * Plays small scripted session files through ARSession and compares the delegate calls, written as
 * text lines, with exact expected lists. Frame, Anchor and Frames build the JSON, Install writes,
 * loads and installs it, and the run loop then moves a scripted clock while a Recorder turns the
 * calls into lines. Sessions are handed no file, so a test installs one before it makes them, and
 * TearDown clears it again. The table-driven tests give each case a Playback of its own, so clock,
 * loop and recorded names start afresh.
 */
#include "Platform/ARKit/ARSession.h"

#include "Platform/ARKit/ARSessionTestFolder.h"
#include "Platform/UIKit/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

namespace ARSessionTests
{

namespace
{
const uint8_t kGrey[4] = {128, 128, 128, 255};

// One frame object of the session file. The defaults 2 and 0 are what the recorder later prints as
// "tracking 2/0". The extra text goes in just before the closing brace, so it has to start with a
// comma, as in the frames that carry light or points.
std::string Frame(double time, int state = 2, int reason = 0, const std::string& extra = "")
{
    // snprintf cuts the text at 255 characters, which would lose the closing brace and leave
    // broken JSON. The fixed part takes under 100, so extra has room for about 150.
    char text[256];
    std::snprintf(text, sizeof(text),
                  R"({"time": %g, "intrinsics": [1000, 1000, 2, 1], "trackingState": %d, "trackingStateReason": %d%s})",
                  time, state, reason, extra.c_str());
    return text;
}

// One anchor change of the file. The name ties changes together: "added", "updated" and "removed"
// entries for "floor" all speak of one plane, whose identifier the session makes itself.
std::string Anchor(double time, const char* change, const char* kind, const char* name)
{
    char text[256];
    std::snprintf(text, sizeof(text),
                  R"({"time": %g, "change": "%s", "kind": "%s", "name": "%s", "extent": [1, 0, 1]})", time, change,
                  kind, name);
    return text;
}

// Writes each delegate call as one line: the clock's time, the call and what it carried.
class Recorder final : public ARSessionDelegate
{
  public:
    explicit Recorder(const ShellClock& clock) : m_Clock(clock) {}

    std::vector<std::string> lines;
    ARFrameRef lastFrame;
    // Run at the end of each frame call, once the line is stored, so a test can pause or delete
    // the session from inside the call and still find the frame in the lines.
    std::function<void(const ARFrame&)> onFrame;

    void sessionDidUpdateFrame(ARSession&, const ARFrameRef& frame) override
    {
        lastFrame = frame;
        std::string text = "frame " + Number(frame->timestamp);
        // Light and points are optional in a frame and are written only when present, so a missing
        // word in the line shows that the session left them out.
        if (frame->lightEstimate)
            text += " light " + Number(frame->lightEstimate->ambientIntensity);
        if (frame->rawFeaturePoints)
            text += " points " + std::to_string(frame->rawFeaturePoints->count());
        // The count comes from the frame itself, so it shows which anchors the session held when
        // it made the frame, before any change reported after it.
        text += " anchors " + std::to_string(frame->anchors.size());
        Add(text);
        if (onFrame)
            onFrame(*frame);
    }
    void sessionDidFailWithError(ARSession&, const ARSessionError& error) override
    {
        Add("failed " + std::to_string(error.code) + " " + error.localizedDescription);
    }
    void sessionDidAddAnchors(ARSession&, const std::vector<ARAnchorRef>& anchors) override
    {
        Anchors("added", anchors);
    }
    void sessionDidUpdateAnchors(ARSession&, const std::vector<ARAnchorRef>& anchors) override
    {
        Anchors("updated", anchors);
    }
    void sessionDidRemoveAnchors(ARSession&, const std::vector<ARAnchorRef>& anchors) override
    {
        Anchors("removed", anchors);
    }
    void sessionCameraDidChangeTrackingState(ARSession&, const ARCamera& camera) override
    {
        Add("tracking " + std::to_string(camera.trackingState) + "/" + std::to_string(camera.trackingStateReason));
    }
    void sessionWasInterrupted(ARSession&) override { Add("interrupted"); }
    void sessionInterruptionEnded(ARSession&) override { Add("interruption ended"); }

    // Short names of identifiers, in the order they first appear.
    std::string Name(const std::string& identifier)
    {
        // emplace leaves an existing entry alone, so an identifier keeps its first number: a new
        // one in an empty map becomes "#1", the next new one "#2", and the first again "#1".
        // Clearing the lines does not clear this map, so a plane that comes back under a new
        // identifier shows a new number.
        const auto it = m_Names.emplace(identifier, "#" + std::to_string(m_Names.size() + 1)).first;
        return it->second;
    }

  private:
    // %g keeps six significant digits, which hides the rounding left by sums of times: a clock a
    // hair off 0.501 still prints 0.501 and the lines can be compared as text.
    static std::string Number(double value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }
    void Add(const std::string& text) { lines.push_back(Number(m_Clock.Now()) + " " + text); }
    void Anchors(const char* change, const std::vector<ARAnchorRef>& anchors)
    {
        // One line for each call, however many anchors it carries, so "removed anchor #1 plane #2"
        // is a single call with two anchors, while two "added" lines are two calls.
        std::string text = change;
        for (const ARAnchorRef& anchor : anchors)
        {
            const char* kind = anchor->Kind() == ARAnchorKind::PlaneAnchor  ? "plane"
                               : anchor->Kind() == ARAnchorKind::FaceAnchor ? "face"
                                                                            : "anchor";
            text += std::string(" ") + kind + " " + Name(anchor->identifier());
        }
        Add(text);
    }

    const ShellClock& m_Clock;
    std::map<std::string, std::string> m_Names;
};

// A session with a clock and run loop of its own, its delegate calls recorded.
struct Playback
{
    // The members build on each other in the order they are declared: loop and recorder take the
    // clock, the session takes the loop. Destruction runs the other way, so the session goes
    // first, while its delegate, loop and clock still exist. Keep this order when adding members.
    Playback() { session.setDelegate(&recorder); }
    ScriptedShellClock clock;
    RunLoop loop{clock};
    Recorder recorder{clock};
    ARSession session{loop};
};

// Holds the folder, clock, loop and recorder for tests that make their own session. A session
// declared in a test body is destroyed before these members, so its delegate and loop outlive it.
class ARSessionTest : public testing::Test
{
  protected:
    void SetUp() override { m_Folder.WriteImage("camera.png", 4, 2, kGrey); }
    // The installed file is not part of the fixture and would otherwise stay in place for the next
    // test.
    void TearDown() override { SetInstalledARSessionFile(nullptr); }

    // Wraps the frames in a whole session file; rest holds further top-level entries and must
    // start with a comma. It returns void because ASSERT_TRUE needs that, and the assertion leaves
    // only this helper: on a load error nothing new is installed and the calling test carries on.
    void Install(const std::string& frames, const std::string& rest = "")
    {
        std::string error;
        auto file = LoadARSessionFile(
            m_Folder.WriteSession("session.json", R"({"frames": [)" + frames + "]" + rest + "}"), &error);
        ASSERT_TRUE(file) << error;
        SetInstalledARSessionFile(file);
    }
    // Runs the loop until just after the time, so what is due at it has run.
    void RunUntil(double time) { m_Loop.RunUntilDate(time + 0.001); }

    static ARWorldTrackingConfiguration World(ARPlaneDetection planes = ARPlaneDetectionHorizontal)
    {
        ARWorldTrackingConfiguration configuration;
        configuration.planeDetection = planes;
        return configuration;
    }

    ARSessionTestFolder m_Folder;
    ScriptedShellClock m_Clock;
    RunLoop m_Loop{m_Clock};
    Recorder m_Recorder{m_Clock};
};

// The frames' first image comes from the first frame.
std::string Frames(const std::vector<std::string>& frames)
{
    std::string text;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        std::string frame = frames[i];
        // Position 1 is just behind the opening brace, so the image becomes the first key of the
        // object. Later frames name no image and rely on this one.
        if (i == 0)
            frame.insert(1, R"("image": "camera.png", )");
        text += (i ? ", " : "") + frame;
    }
    return text;
}
} // namespace

TEST_F(ARSessionTest, DelegateCallsComeAtTheFilesTimesInOrder)
{
    // The anchor changes are deliberately out of time order, with the face at 0.5 listed last, so
    // the result shows that the times decide and not the places in the file. The frame at 2.4 lies
    // inside the interruption from 2.2 to 2.6, and the one at 4.0 comes after the failure at 3.5;
    // neither may be delivered.
    Install(
        Frames({Frame(0, 1, 1, R"(, "light": {"ambientIntensity": 500}, "points": [[0, 0, -1], [1, 0, -1]])"),
                Frame(0.5, 1, 1), Frame(1.0), Frame(1.5), Frame(2.4), Frame(3.0), Frame(4.0)}),
        ", \"anchors\": [" + Anchor(1.0, "added", "plane", "floor") + ", " + Anchor(1.5, "updated", "plane", "floor") +
            ", " + Anchor(3.0, "removed", "plane", "floor") + ", " + Anchor(0.5, "added", "face", "me") +
            R"(], "interruptions": [{"start": 2.2, "end": 2.6}], "failure": {"time": 3.5, "description": "Gone."})");
    ARSession session(m_Loop);
    session.setDelegate(&m_Recorder);
    session.runWithConfiguration(World());
    RunUntil(5.0);
    // Tracking is reported when it changes, ahead of its frame: 1/1 at 0, nothing at 0.5, then 2/0
    // at 1. A frame also comes before the anchor changes of the same time, so frame 1 still counts
    // one anchor, the face, and frame 1.5 counts two. Frame 3 arrives at clock time 3, so session
    // time ran on during the interruption.
    const std::vector<std::string> expected = {
        "0 tracking 1/1",          "0 frame 0 light 500 points 2 anchors 0",
        "0.5 frame 0.5 anchors 0", "0.5 added face #1",
        "1 tracking 2/0",          "1 frame 1 anchors 1",
        "1 added plane #2",        "1.5 frame 1.5 anchors 2",
        "1.5 updated plane #2",    "2.2 interrupted",
        "2.6 interruption ended",  "3 frame 3 anchors 2",
        "3 removed plane #2",      "3.5 failed 102 Gone.",
    };
    EXPECT_EQ(m_Recorder.lines, expected);
    EXPECT_FALSE(session.IsRunning()) << "a failed session stops";
    // The last delivered frame stays readable after the failure. Its width of 4 comes from
    // camera.png, which the first frame alone names, and the 2 in the third column is the third
    // intrinsics value written by Frame.
    ASSERT_TRUE(session.currentFrame());
    EXPECT_EQ(session.currentFrame()->timestamp, 3.0);
    EXPECT_EQ(session.currentFrame()->camera.imageResolution.width, 4.0);
    EXPECT_EQ(session.currentFrame()->camera.intrinsics.columns[2].x, 2.0f);
}

TEST_F(ARSessionTest, PlanesFlowOnlyWhilePlaneDetectionRuns)
{
    Install(Frames({Frame(0), Frame(2)}), ", \"anchors\": [" + Anchor(1.0, "added", "plane", "floor") + ", " +
                                              Anchor(1.0, "added", "face", "me") + ", " +
                                              Anchor(1.5, "updated", "plane", "floor") + "]");
    // The cases hold functions because the configurations are different types, and each has to
    // reach runWithConfiguration as its own type.
    struct Case
    {
        const char* name;
        std::function<void(ARSession&)> run;
        std::vector<std::string> anchorLines;
    };
    const Case cases[] = {
        {"world tracking with planes",
         [](ARSession& s) { s.runWithConfiguration(World()); },
         {"1 added plane #1", "1 added face #2", "1.5 updated plane #1"}},
        {"world tracking, other bits only",
         [](ARSession& s) { s.runWithConfiguration(World(2)); },
         {"1 added face #1"}},
        {"orientation tracking",
         [](ARSession& s) { s.runWithConfiguration(AROrientationTrackingConfiguration()); },
         {"1 added face #1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Playback playback;
        c.run(playback.session);
        playback.loop.RunUntilDate(3.0);
        std::vector<std::string> anchorLines;
        // Keeps just the anchor lines; none of those contains "frame" or "tracking".
        for (const std::string& line : playback.recorder.lines)
            if (line.find("frame") == std::string::npos && line.find("tracking") == std::string::npos)
                anchorLines.push_back(line);
        EXPECT_EQ(anchorLines, c.anchorLines);
    }

    // Turned on between the plane's addition and its update, detection reports the plane added.
    ARSession session(m_Loop);
    session.setDelegate(&m_Recorder);
    // With detection off the face is still reported and takes #1, while the plane's addition at
    // 1.0 goes by unseen. The second run has no reset option, so session time goes on from 1.201
    // and the file's update at 1.5 is the first the delegate hears of the plane, now #2.
    session.runWithConfiguration(World(ARPlaneDetectionNone));
    RunUntil(1.2);
    session.runWithConfiguration(World());
    RunUntil(1.5);
    EXPECT_EQ(m_Recorder.lines.back(), "1.5 added plane #2");
}

TEST_F(ARSessionTest, RunOptionsRestartTrackingAndRemoveEveryAnchor)
{
    Install(Frames({Frame(0, 1, 1), Frame(1.0)}), ", \"anchors\": [" + Anchor(0.5, "added", "plane", "floor") + "]");
    ARSession session(m_Loop);
    session.setDelegate(&m_Recorder);
    session.runWithConfiguration(World());
    auto mine = std::make_shared<ARAnchor>(matrix_identity_float4x4);
    session.addAnchor(mine);
    RunUntil(1.0);

    // 3 does both: every anchor removed (reported on the next turn), the file from its start.
    m_Recorder.lines.clear();
    double start = m_Clock.Now();
    // Builds an expected line from a time counted from the latest run. It captures start by
    // reference, so setting start again before each run moves the later expectations with it.
    const auto at = [&start](double time, const std::string& text)
    {
        char number[32];
        std::snprintf(number, sizeof(number), "%g ", start + time);
        return number + text;
    };
    session.runWithConfiguration(World(), ARSessionRunOptionResetTracking | ARSessionRunOptionRemoveExistingAnchors);
    RunUntil(start + 1.0);
    // The file's plane is #3 here although it was #2 before: once removed, it comes back under a
    // new identifier. The app's own anchor does not come back, so frame 0 has no anchors and frame
    // 1 only the plane.
    EXPECT_EQ(m_Recorder.lines, (std::vector<std::string>{at(0, "removed anchor #1 plane #2"), at(0, "tracking 1/1"),
                                                          at(0, "frame 0 anchors 0"), at(0.5, "added plane #3"),
                                                          at(1.0, "tracking 2/0"), at(1.0, "frame 1 anchors 1")}));

    // Reset alone keeps the anchors: the file's addition of a held plane updates it.
    m_Recorder.lines.clear();
    start = m_Clock.Now();
    session.runWithConfiguration(World(), ARSessionRunOptionResetTracking);
    RunUntil(start + 0.5);
    // The plane is still held as the file starts over, so frame 0 already counts it, and its
    // identifier remains #3.
    EXPECT_EQ(m_Recorder.lines, (std::vector<std::string>{at(0, "tracking 1/1"), at(0, "frame 0 anchors 1"),
                                                          at(0.5, "updated plane #3")}));

    // Removal alone keeps the session time: the next frame is the file's second.
    m_Recorder.lines.clear();
    start = m_Clock.Now();
    session.runWithConfiguration(World(), ARSessionRunOptionRemoveExistingAnchors);
    RunUntil(start + 0.5);
    // The run before left session time at 0.501, so the frame at 1.0 is due 0.499 seconds later.
    // The file's plane addition at 0.5 has already gone by and is not played again.
    EXPECT_EQ(m_Recorder.lines, (std::vector<std::string>{at(0, "removed plane #3"), at(0.499, "tracking 2/0"),
                                                          at(0.499, "frame 1 anchors 0")}));
}

TEST_F(ARSessionTest, PauseStopsTheSessionTimeUntilTheNextRun)
{
    Install(Frames({Frame(0), Frame(1.0), Frame(2.0)}));
    ARSession session(m_Loop);
    session.setDelegate(&m_Recorder);
    session.runWithConfiguration(World());
    RunUntil(0.5);
    session.pause();
    EXPECT_FALSE(session.IsRunning());
    RunUntil(3.0);
    // The clock has moved on to 3.001, but session time still stands where pause left it, at
    // 0.501.
    EXPECT_NEAR(session.SessionTime(), 0.501, 1e-9);
    session.runWithConfiguration(World());
    // A pause from inside a delegate call ends the calls at once.
    m_Recorder.onFrame = [&session](const ARFrame&) { session.pause(); };
    RunUntil(6.0);
    // The second run starts at clock time 3.001 with 0.499 left to the frame at 1.0, which gives
    // 3.5. Tracking has not changed, so no tracking line comes with it. The pause inside that call
    // keeps the frame at 2.0 away.
    EXPECT_EQ(m_Recorder.lines,
              (std::vector<std::string>{"0 tracking 2/0", "0 frame 0 anchors 0", "3.5 frame 1 anchors 0"}));
}

TEST_F(ARSessionTest, AddedAndRemovedAnchorsAreReportedOnTheNextTurn)
{
    Install(Frames({Frame(0), Frame(1.0)}));
    // Held by pointer so that the test can delete the session at a chosen moment, even from inside
    // one of its own delegate calls.
    auto session = std::make_unique<ARSession>(m_Loop);
    session->setDelegate(&m_Recorder);
    session->runWithConfiguration(World());
    auto first = std::make_shared<ARAnchor>(matrix_identity_float4x4);
    auto second = std::make_shared<ARAnchor>(matrix_identity_float4x4);
    session->addAnchor(first);
    session->addAnchor(second);
    EXPECT_FALSE(first->identifier().empty()) << "named when added";
    EXPECT_NE(first->identifier(), second->identifier());
    EXPECT_TRUE(m_Recorder.lines.empty()) << "not inside the call";
    RunUntil(0.5);
    // Only the first of these three removals has an effect: the second names an anchor already
    // gone, the third one the session never held.
    session->removeAnchor(first);
    session->removeAnchor(first);
    session->removeAnchor(std::make_shared<ARAnchor>(matrix_identity_float4x4));
    RunUntil(1.0);
    // Both anchors count in frame 0 although their "added" lines follow it: adding takes effect at
    // once and only the report waits for a turn of the loop.
    EXPECT_EQ(m_Recorder.lines,
              (std::vector<std::string>{"0 tracking 2/0", "0 frame 0 anchors 2", "0 added anchor #1",
                                        "0 added anchor #2", "0.501 removed anchor #1", "1 frame 1 anchors 1"}));

    // An anchor removed before its addition was reported is reported neither way.
    m_Recorder.lines.clear();
    auto brief = std::make_shared<ARAnchor>(matrix_identity_float4x4);
    session->addAnchor(brief);
    session->removeAnchor(brief);
    RunUntil(1.5);
    EXPECT_TRUE(m_Recorder.lines.empty());

    // A delegate call that deletes the session ends the calls.
    m_Recorder.onFrame = [&session](const ARFrame&) { session.reset(); };
    session->runWithConfiguration(World(), ARSessionRunOptionResetTracking);
    RunUntil(3.0);
    EXPECT_EQ(m_Recorder.lines, (std::vector<std::string>{"1.501 tracking 2/0", "1.501 frame 0 anchors 1"}));
    EXPECT_EQ(session, nullptr);
    m_Recorder.lines.clear();
    // The old callback would delete the new session as well.
    m_Recorder.onFrame = nullptr;
    session = std::make_unique<ARSession>(m_Loop);
    session->setDelegate(&m_Recorder);

    // Calls still queued when the session goes are dropped.
    session->addAnchor(std::make_shared<ARAnchor>(matrix_identity_float4x4));
    session.reset();
    RunUntil(4.0);
    EXPECT_TRUE(m_Recorder.lines.empty());

    // A second session of the same file names its anchors the same way.
    ARSession again(m_Loop);
    auto third = std::make_shared<ARAnchor>(matrix_identity_float4x4);
    again.addAnchor(third);
    // Each session numbers its identifiers from the start, so the first anchor of any session here
    // gets the same text.
    EXPECT_EQ(third->identifier(), first->identifier());
}

TEST_F(ARSessionTest, LightAndFeaturePointsFollowTheConfiguration)
{
    Install(Frames({Frame(0, 2, 0, R"(, "light": {"ambientIntensity": 700}, "points": [[0, 0, -1]])")}));
    struct Case
    {
        const char* name;
        std::function<void(ARSession&)> run;
        const char* frameLine;
    };
    const Case cases[] = {
        {"world tracking", [](ARSession& s) { s.runWithConfiguration(World()); },
         "0 frame 0 light 700 points 1 anchors 0"},
        {"no light estimation",
         [](ARSession& s)
         {
             ARWorldTrackingConfiguration configuration = World();
             configuration.setLightEstimationEnabled(false);
             s.runWithConfiguration(configuration);
         },
         "0 frame 0 points 1 anchors 0"},
        {"orientation tracking", [](ARSession& s) { s.runWithConfiguration(AROrientationTrackingConfiguration()); },
         "0 frame 0 light 700 anchors 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Playback playback;
        c.run(playback.session);
        playback.loop.RunUntilDate(1.0);
        // Exactly a tracking line and a frame line are expected; the check also guards the index
        // below.
        ASSERT_EQ(playback.recorder.lines.size(), 2u);
        EXPECT_EQ(playback.recorder.lines[1], c.frameLine);
    }
}

TEST_F(ARSessionTest, ARunTheFileCannotPlayFailsOnceAndDeliversNothing)
{
    struct Case
    {
        const char* name;
        const char* rest;
        bool world;
    };
    // A null rest means that no file is installed at all. The installed file is cleared at the
    // start of each case, or the one from the case before would still be there.
    for (const Case& c :
         {Case{"no file", nullptr, true}, Case{"world tracking off", R"(, "worldTrackingSupported": false)", true},
          Case{"orientation tracking off", R"(, "orientationTrackingSupported": false)", false}})
    {
        SCOPED_TRACE(c.name);
        SetInstalledARSessionFile(nullptr);
        if (c.rest)
            Install(Frames({Frame(0)}), c.rest);
        Playback playback;
        if (c.world)
            playback.session.runWithConfiguration(World());
        else
            playback.session.runWithConfiguration(AROrientationTrackingConfiguration());
        // Two seconds go by, well past the frame at 0, so a repeated failure or a late frame would
        // add a line.
        playback.loop.RunUntilDate(2.0);
        EXPECT_EQ(playback.recorder.lines,
                  (std::vector<std::string>{"0 failed 100 The session file does not support the configuration."}));
        EXPECT_FALSE(playback.session.IsRunning());
        EXPECT_EQ(playback.session.currentFrame(), nullptr);
    }
}

TEST_F(ARSessionTest, FramesAtTimesTheClockCannotHoldExactlyAllCome)
{
    // Forty frames, 0.01 apart, from 0 to 0.39.
    std::vector<std::string> frames;
    for (int i = 0; i < 40; ++i)
        frames.push_back(Frame(0.01 * i));
    Install(Frames(frames));
    // Runs that start off the clock's round times, so session time is a difference that can
    // round to just before a frame's time (0.081 - 0.071 is below 0.01).
    for (double start : {0.071, 0.7071, 1.3})
    {
        SCOPED_TRACE(start);
        Playback playback;
        // Moves the clock to the odd start time before the session runs, so session time 0 falls
        // there.
        playback.loop.RunUntilDate(start);
        playback.session.runWithConfiguration(World());
        // Turn by turn, so a session that keeps rescheduling at once shows as missing frames.
        for (int turn = 0; turn < 400 && playback.clock.Now() < start + 0.5; ++turn)
            playback.loop.RunOneTurn();
        size_t delivered = 0;
        for (const std::string& line : playback.recorder.lines)
            delivered += line.find(" frame ") != std::string::npos ? 1 : 0;
        EXPECT_EQ(delivered, frames.size());
    }
}

} // namespace ARSessionTests

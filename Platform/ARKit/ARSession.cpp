/*
 * Merges the session file's frames, anchor changes, interruptions and failure into one timeline
 * sorted by time, and plays it to the delegate from run loop performs. A run sets the clock base
 * and schedules the next entry; the perform delivers what is due and schedules the entry after
 * that. Delegate calls may run, pause or delete the session from inside, so state is settled
 * before such a call and the generation is compared after it. Anchors the application adds or
 * removes change the list at once and are reported by a later perform.
 */
#include "Platform/ARKit/ARSession.h"

#include "Platform/UIKit/RunLoop.h"

#include <algorithm>
#include <map>

namespace
{
// Entries due at the same time run in this order.
enum class EntryKind : int32_t
{
    // The order decides ties: a frame due just as an interruption starts is dropped, and one due
    // just as it ends is delivered.
    InterruptionStart,
    InterruptionEnd,
    Frame,
    Anchor,
    Failure,
};

// `index` counts within the file's vector that `kind` selects, so a timeline is valid only with
// the file it was built from. A failure has no vector and carries 0.
struct Entry
{
    double time;
    EntryKind kind;
    size_t index;
};

std::vector<Entry> Timeline(const ARSessionFile& file)
{
    std::vector<Entry> entries;
    for (size_t i = 0; i < file.interruptions.size(); ++i)
    {
        entries.push_back({file.interruptions[i].start, EntryKind::InterruptionStart, i});
        entries.push_back({file.interruptions[i].end, EntryKind::InterruptionEnd, i});
    }
    for (size_t i = 0; i < file.frames.size(); ++i)
        entries.push_back({file.frames[i].time, EntryKind::Frame, i});
    for (size_t i = 0; i < file.anchorEvents.size(); ++i)
        entries.push_back({file.anchorEvents[i].time, EntryKind::Anchor, i});
    if (file.fails)
        entries.push_back({file.failureTime, EntryKind::Failure, 0});
    // A stable sort keeps entries of equal time and kind in file order, so two changes of one
    // anchor at 3.0 s apply as listed.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b)
                     { return a.time < b.time || (a.time == b.time && a.kind < b.kind); });
    return entries;
}

// Fills the pinhole matrix without skew: {1000, 1000, 960, 540} gives the columns (1000, 0, 0),
// (0, 1000, 0) and (960, 540, 1).
simd_float3x3 Intrinsics(const float (&k)[4])
{
    simd_float3x3 m{};
    m.columns[0].x = k[0];
    m.columns[1].y = k[1];
    m.columns[2] = {k[2], k[3], 1.0f, 0.0f};
    return m;
}
} // namespace

// Kept apart from the session and shared, so that a perform in progress can finish on it after a
// delegate call has deleted the session.
struct ARSession::State
{
    explicit State(RunLoop& loop) : runLoop(loop) {}

    RunLoop& runLoop;
    ARSession* owner = nullptr;
    // Added by addAnchor and not reported yet: a removal before the report reports neither.
    std::vector<ARAnchorRef> pendingAdds;
    std::shared_ptr<const ARSessionFile> file;
    std::vector<Entry> timeline;
    // The first entry not yet taken. A pause leaves it alone, so the next run goes on from there
    // unless it restarts the file.
    size_t next = 0;
    // Bumped by every run and pause: performs of an earlier one do nothing.
    uint64_t generation = 0;
    bool running = false;
    bool worldTracking = false;
    ARPlaneDetection planeDetection = ARPlaneDetectionNone;
    bool lightEstimation = false;
    bool interrupted = false;
    // Session time is the clock minus the base while running, the paused time otherwise.
    double timeBase = 0.0;
    double pausedTime = 0.0;
    ARTrackingState lastState = ARTrackingStateNotAvailable;
    ARTrackingStateReason lastReason = ARTrackingStateReasonNone;
    std::vector<ARAnchorRef> anchors;
    // The file's anchors by name. Each is also in `anchors`, as the same object, and the two must
    // change together; anchors given to addAnchor are only in `anchors`.
    std::map<std::string, ARAnchorRef> fileAnchors;
    ARFrameRef currentFrame;
    ARUUIDGenerator identifiers;

    double Now() const { return running ? runLoop.GetClock().Now() - timeBase : pausedTime; }
    // Null once the session is gone (a delegate call may delete it).
    ARSessionDelegate* Delegate() const { return owner ? owner->delegate() : nullptr; }

    void Schedule(const std::shared_ptr<State>& self);
    // Delivers what is due by the later of the session time and `target`.
    void DeliverDue(const std::shared_ptr<State>& self, double target);
    // False when a delegate call started another run or paused this one.
    bool Deliver(const Entry& entry);
    bool DeliverFrame(const ARSessionFileFrame& source);
    void ApplyAnchorEvent(const ARSessionFileAnchorEvent& event);
    void Post(const std::shared_ptr<State>& self, std::function<void(State&)> call);
    void Remove(const ARAnchorRef& anchor);
};

// Puts the call off to a perform, so the delegate is not entered from inside the session method
// that caused it. The generation is not compared here: a report still arrives after a pause or
// another run.
void ARSession::State::Post(const std::shared_ptr<State>& self, std::function<void(State&)> call)
{
    std::weak_ptr<State> weak = self;
    runLoop.PerformAfterDelay(0.0,
                              [weak, call = std::move(call)]()
                              {
                                  if (std::shared_ptr<State> state = weak.lock())
                                      call(*state);
                              });
}

// Queues one perform, for the next entry only; DeliverDue calls this again when it is done, which
// keeps a single chain going per generation.
void ARSession::State::Schedule(const std::shared_ptr<State>& self)
{
    if (!running || next >= timeline.size())
        return;
    const double target = timeline[next].time;
    // An overdue entry gets no negative delay: at session time 5.2 an entry of 5.0 is due at once.
    const double delay = std::max(0.0, target - Now());
    std::weak_ptr<State> weak = self;
    const uint64_t scheduled = generation;
    // The entry's own time goes along: the clock's reading minus the base may round to just
    // before it, and a reschedule then would come due at once, again and again.
    runLoop.PerformAfterDelay(delay,
                              [weak, scheduled, target]()
                              {
                                  std::shared_ptr<State> state = weak.lock();
                                  if (state && state->generation == scheduled)
                                      state->DeliverDue(state, target);
                              });
}

void ARSession::State::DeliverDue(const std::shared_ptr<State>& self, double target)
{
    const uint64_t current = generation;
    // Read once, so entries that come due during slow delegate calls wait for another perform
    // instead of prolonging this loop.
    const double now = std::max(Now(), target);
    while (running && generation == current && next < timeline.size() && timeline[next].time <= now)
    {
        // Copied, and `next` advanced, before the delivery: a delegate that starts a run may
        // replace the timeline and set `next` to 0, which must stand.
        const Entry entry = timeline[next++];
        if (!Deliver(entry))
            return;
    }
    // Under another generation a new run has scheduled itself already, and a second chain must not
    // start.
    if (generation == current)
        Schedule(self);
}

bool ARSession::State::Deliver(const Entry& entry)
{
    const uint64_t current = generation;
    ARSessionDelegate* delegate = Delegate();
    switch (entry.kind)
    {
    case EntryKind::InterruptionStart:
        // Set before the call, since a delegate that restarts tracking from inside it clears the
        // flag again.
        interrupted = true;
        if (delegate)
            delegate->sessionWasInterrupted(*owner);
        break;
    case EntryKind::InterruptionEnd:
        interrupted = false;
        if (delegate)
            delegate->sessionInterruptionEnded(*owner);
        break;
    case EntryKind::Frame:
        // A frame due during an interruption is used up, not put off, and currentFrame keeps the
        // one before. Anchor changes still apply.
        if (!interrupted)
            return DeliverFrame(file->frames[entry.index]);
        break;
    case EntryKind::Anchor: ApplyAnchorEvent(file->anchorEvents[entry.index]); break;
    case EntryKind::Failure:
        // A failed session stops, as a paused one does.
        pausedTime = Now();
        // Cleared only after the time is taken, because Now() reads the clock only while this is
        // set.
        running = false;
        ++generation;
        if (delegate)
            delegate->sessionDidFailWithError(*owner, {kARErrorCodeSessionFailed, file->failureDescription});
        return false;
    }
    return generation == current;
}

// Builds the frame and makes it current before any delegate call, so currentFrame() already gives
// it during the tracking change call.
bool ARSession::State::DeliverFrame(const ARSessionFileFrame& source)
{
    const uint64_t current = generation;
    auto frame = std::make_shared<ARFrame>();
    frame->timestamp = source.time;
    frame->camera.transform = source.transform;
    frame->camera.intrinsics = Intrinsics(source.intrinsics);
    if (source.image)
        frame->camera.imageResolution = {static_cast<double>(source.image->Width()),
                                         static_cast<double>(source.image->Height())};
    frame->camera.trackingState = source.trackingState;
    frame->camera.trackingStateReason = source.trackingStateReason;
    frame->capturedImage = source.image;
    if (lightEstimation && source.hasLight)
    {
        auto light = std::make_shared<ARLightEstimate>();
        light->ambientIntensity = source.ambientIntensity;
        light->ambientColorTemperature = source.ambientColorTemperature;
        frame->lightEstimate = std::move(light);
    }
    if (worldTracking && source.hasPoints)
    {
        // The ids are mere positions, counted from 0 again in each frame.
        std::vector<uint64_t> ids(source.points.size());
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = i;
        frame->rawFeaturePoints = std::make_shared<ARPointCloud>(source.points, std::move(ids));
    }
    // Taken before the anchor changes due at the same time: a plane added at 3.0 s first shows in
    // the next frame delivered.
    frame->anchors = anchors;
    currentFrame = frame;

    const bool trackingChanged = source.trackingState != lastState || source.trackingStateReason != lastReason;
    // Stored before the call, as a restart made inside it sets both back and that must last.
    lastState = source.trackingState;
    lastReason = source.trackingStateReason;
    ARSessionDelegate* delegate = Delegate();
    if (trackingChanged && delegate)
    {
        delegate->sessionCameraDidChangeTrackingState(*owner, frame->camera);
        // Otherwise a frame of the earlier run would reach the delegate after it had paused or
        // started anew.
        if (generation != current)
            return false;
        delegate = Delegate();
    }
    if (delegate)
        delegate->sessionDidUpdateFrame(*owner, frame);
    return generation == current;
}

// Whether the name is held, not the file's word, tells an addition from an update: an update of an
// unknown name adds the anchor, as after the application removed it.
void ARSession::State::ApplyAnchorEvent(const ARSessionFileAnchorEvent& event)
{
    if (!event.face && !(worldTracking && (planeDetection & ARPlaneDetectionHorizontal) != 0))
        return;
    const auto held = fileAnchors.find(event.name);
    ARSessionDelegate* delegate = Delegate();
    if (event.change == ARSessionFileAnchorChange::Removed)
    {
        if (held == fileAnchors.end())
            return;
        // A copy, because Remove erases the map entry that `held` points to while still comparing
        // against its argument.
        const ARAnchorRef anchor = held->second;
        Remove(anchor);
        if (delegate)
            delegate->sessionDidRemoveAnchors(*owner, {anchor});
        return;
    }
    if (held != fileAnchors.end())
    {
        // Anchors are shared with delivered frames: the update replaces the object.
        ARAnchorRef updated;
        if (event.face)
            updated = std::make_shared<ARFaceAnchor>(event.transform);
        else
            updated = std::make_shared<ARPlaneAnchor>(event.transform, event.alignment, event.center, event.extent);
        // The identifier carries over, so a receiver can match the new object to the one it
        // replaces.
        updated->SetIdentifier(held->second->identifier());
        // Must come before the map entry is overwritten, which is where the old pointer is read
        // from.
        std::replace(anchors.begin(), anchors.end(), held->second, updated);
        held->second = updated;
        if (delegate)
            delegate->sessionDidUpdateAnchors(*owner, {updated});
        return;
    }
    ARAnchorRef added;
    if (event.face)
        added = std::make_shared<ARFaceAnchor>(event.transform);
    else
        added = std::make_shared<ARPlaneAnchor>(event.transform, event.alignment, event.center, event.extent);
    added->SetIdentifier(identifiers.Next());
    anchors.push_back(added);
    fileAnchors[event.name] = added;
    if (delegate)
        delegate->sessionDidAddAnchors(*owner, {added});
}

// Matches by pointer, not by identifier. An anchor the application added has no map entry, and
// then only the list changes.
void ARSession::State::Remove(const ARAnchorRef& anchor)
{
    anchors.erase(std::remove(anchors.begin(), anchors.end(), anchor), anchors.end());
    for (auto it = fileAnchors.begin(); it != fileAnchors.end(); ++it)
    {
        if (it->second == anchor)
        {
            fileAnchors.erase(it);
            break;
        }
    }
}

ARSession::ARSession(RunLoop& runLoop) : m_State(std::make_shared<State>(runLoop)) { m_State->owner = this; }

ARSession::~ARSession()
{
    // If a delegate call is deleting the session, the delivery under way still holds the state:
    // the null owner silences it and the new generation ends its loop.
    m_State->owner = nullptr;
    ++m_State->generation;
}

void ARSession::runWithConfiguration(const ARConfiguration& configuration, ARSessionRunOptions options)
{
    State& state = *m_State;
    const bool world = dynamic_cast<const ARWorldTrackingConfiguration*>(&configuration) != nullptr;
    const std::shared_ptr<const ARSessionFile> installed = GetInstalledARSessionFile();
    const bool supported = world ? ARWorldTrackingConfiguration::isSupported()
                                 : dynamic_cast<const AROrientationTrackingConfiguration*>(&configuration) != nullptr &&
                                       AROrientationTrackingConfiguration::isSupported();
    // Taken while `running` still tells how to compute it. The earlier run then stops even if the
    // configuration turns out unsupported, but its file and position stay for a later run.
    const double now = state.Now();
    ++state.generation;
    state.running = false;
    state.pausedTime = now;
    if (!supported)
    {
        state.Post(m_State,
                   [](State& s)
                   {
                       if (ARSessionDelegate* delegate = s.Delegate())
                           delegate->sessionDidFailWithError(
                               *s.owner, {100, "The session file does not support the configuration."});
                   });
        return;
    }
    state.worldTracking = world;
    state.planeDetection = configuration.PlaneDetection();
    state.lightEstimation = configuration.lightEstimationEnabled;
    if ((options & ARSessionRunOptionRemoveExistingAnchors) != 0)
    {
        std::vector<ARAnchorRef> removed;
        // The list is empty at once, while the delegate hears of it only from the perform, which
        // carries its own copy.
        removed.swap(state.anchors);
        state.fileAnchors.clear();
        // Anchors not reported added yet go without a word.
        for (const ARAnchorRef& pending : state.pendingAdds)
            removed.erase(std::remove(removed.begin(), removed.end(), pending), removed.end());
        state.pendingAdds.clear();
        state.Post(m_State,
                   [removed](State& s)
                   {
                       ARSessionDelegate* delegate = s.Delegate();
                       if (delegate && !removed.empty())
                           delegate->sessionDidRemoveAnchors(*s.owner, removed);
                   });
    }
    // Another installed file restarts without the option, and so does the first run, when none is
    // held. Anchors stay unless option 2 removed them, so the file's additions then arrive as
    // updates.
    if (state.file != installed || (options & ARSessionRunOptionResetTracking) != 0)
    {
        state.file = installed;
        state.timeline = Timeline(*installed);
        state.next = 0;
        state.pausedTime = 0.0;
        state.interrupted = false;
        state.lastState = ARTrackingStateNotAvailable;
        state.lastReason = ARTrackingStateReasonNone;
    }
    state.running = true;
    // Resumes where the time stopped: paused at 4 with the clock at 100, the base is 96, and at
    // clock 103 the session time is 7.
    state.timeBase = state.runLoop.GetClock().Now() - state.pausedTime;
    state.Schedule(m_State);
}

void ARSession::pause()
{
    State& state = *m_State;
    if (!state.running)
        return;
    state.pausedTime = state.Now();
    state.running = false;
    ++state.generation;
}

bool ARSession::IsRunning() const { return m_State->running; }

void ARSession::addAnchor(const ARAnchorRef& anchor)
{
    State& state = *m_State;
    if (!anchor || std::find(state.anchors.begin(), state.anchors.end(), anchor) != state.anchors.end())
        return;
    // Given on every addition, so an anchor removed and added again gets a new identifier.
    anchor->SetIdentifier(state.identifiers.Next());
    state.anchors.push_back(anchor);
    state.pendingAdds.push_back(anchor);
    state.Post(m_State,
               [anchor](State& s)
               {
                   // Added, removed and added again within one turn, an anchor has two performs
                   // but one pending entry: the first reports it, the second finds nothing.
                   const auto pending = std::find(s.pendingAdds.begin(), s.pendingAdds.end(), anchor);
                   if (pending == s.pendingAdds.end())
                       return;
                   s.pendingAdds.erase(pending);
                   if (ARSessionDelegate* delegate = s.Delegate())
                       delegate->sessionDidAddAnchors(*s.owner, {anchor});
               });
}

void ARSession::removeAnchor(const ARAnchorRef& anchor)
{
    State& state = *m_State;
    if (!anchor || std::find(state.anchors.begin(), state.anchors.end(), anchor) == state.anchors.end())
        return;
    state.Remove(anchor);
    // Still pending means the delegate never heard of the anchor, so dropping the entry silences
    // both reports.
    const auto pending = std::find(state.pendingAdds.begin(), state.pendingAdds.end(), anchor);
    if (pending != state.pendingAdds.end())
    {
        state.pendingAdds.erase(pending);
        return;
    }
    state.Post(m_State,
               [anchor](State& s)
               {
                   if (ARSessionDelegate* delegate = s.Delegate())
                       delegate->sessionDidRemoveAnchors(*s.owner, {anchor});
               });
}

ARFrameRef ARSession::currentFrame() const { return m_State->currentFrame; }

double ARSession::SessionTime() const { return m_State->Now(); }

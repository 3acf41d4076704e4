/*
 * Lets tests build graphs from real playables and outputs and watch what evaluation does to them.
 * Objects are allocated here and handed to a graph, and the fixture never deletes playables or
 * outputs itself. Tests work with plain references, so they must not use one after its object has
 * been purged.
 */
#pragma once
// Test-only: a playable that records what the walk did to it, an output that accepts it and
// counts its evaluations, and a fixture whose graphs are destroyed through the director.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Director/Core/PlayableOutput.h"

#include <functional>
#include <vector>

class RecordingPlayable : public Playable
{
  public:
    void PrepareData(PlayableVisitContext&) override { ++prepareDataCount; }
    void PrepareFrame(PlayableVisitContext& context) override
    {
        ++prepareFrameCount;
        lastLocalDelta = context.localDelta;
        lastEffectiveSpeed = context.frameData->effectiveSpeed;
        lastEffectiveWeight = context.frameData->effectiveWeight;
        // The hook runs after the values are recorded, so it can read this visit's numbers or
        // change the graph in the middle of a walk.
        if (onPrepareFrame)
            onPrepareFrame();
    }
    void OnPlayStateChanged(int32_t state) override
    {
        states.push_back(state);
        if (onPlayStateChanged)
            onPlayStateChanged();
    }

    int prepareDataCount = 0;
    int prepareFrameCount = 0;
    // Starting at -1 tells a playable that was never prepared from one prepared with a delta of 0.
    double lastLocalDelta = -1.0;
    float lastEffectiveSpeed = 0.0f;
    float lastEffectiveWeight = 0.0f;
    std::vector<int32_t> states;
    std::function<void()> onPrepareFrame;
    std::function<void()> onPlayStateChanged;
};

class TestOutput : public PlayableOutput
{
  public:
    explicit TestOutput(PlayableGraph* graph_) : PlayableOutput(0, graph_) {}
    int32_t GetAcceptedKind() const override { return 0; }
    // Hands over whatever the test has put in the list, so it must be filled before the requests
    // are collected.
    void RegisterUpdateCallbacks(dynamic_array<PlayableOutputCallbackRequest>& out) override
    {
        for (const PlayableOutputCallbackRequest& request : requests)
            out.push_back(request);
    }
    void Evaluate() override { ++evaluateCount; }

    std::vector<PlayableOutputCallbackRequest> requests;
    int evaluateCount = 0;
};

class PlayableGraphFixture
{
  protected:
    // DestroyGraph works through the command queue, so the commands are processed here to keep
    // them from reaching the next test.
    ~PlayableGraphFixture()
    {
        for (PlayableGraph* graph : m_Graphs)
            GetDirectorManager().DestroyGraph(graph->GetHandle());
        GetDirectorManager().ProcessCommands();
    }

    PlayableGraph& NewGraph()
    {
        // The destructor asks each stored graph for its handle, so a graph made here has to live
        // until then.
        m_Graphs.push_back(PlayableGraph::Create("test"));
        return *m_Graphs.back();
    }
    // The type needs a default constructor, since a test that wants constructor arguments must
    // wrap them in a subclass.
    template <class T = RecordingPlayable> T& NewPlayable(PlayableGraph& graph)
    {
        T* playable = VORUN_NEW(T, kMemDirector)();
        graph.AddPlayable(playable);
        return *playable;
    }
    // The output joins the graph before its source is set; a null source leaves it without one.
    TestOutput& NewOutput(PlayableGraph& graph, Playable* source)
    {
        TestOutput* output = VORUN_NEW(TestOutput, kMemDirector)(&graph);
        graph.AddOutput(output);
        output->SetSourcePlayable(source);
        return *output;
    }

  private:
    std::vector<PlayableGraph*> m_Graphs;
};

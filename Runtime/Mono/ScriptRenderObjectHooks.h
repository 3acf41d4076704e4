#pragma once
// The script behaviours' share of "OnRenderObject". The render manager that keeps the list of
// behaviours to call sits above the scripting bridge, so a behaviour reaches it through the sink
// installed at start-up (InstallScriptRenderObjectHooks); without one no node is linked. Main
// thread.
class Behaviour;
class BehaviourListNode;

// Links the render-object node of a behaviour whose script defines "OnRenderObject".
using RenderObjectNodeSink = void (*)(BehaviourListNode& node);
void SetRenderObjectNodeSink(RenderObjectNodeSink sink);

// Sends "OnRenderObject" to a script behaviour: the call the render manager makes for each node.
void CallScriptOnRenderObject(Behaviour& behaviour);

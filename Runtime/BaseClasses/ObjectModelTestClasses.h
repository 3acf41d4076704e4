#pragma once
// Classes registered in the test executable's registry, and the global set-up that starts the
// object model the way engine start-up does.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <vector>

struct TestObjectCounters
{
    int resets = 0;
    int cleanups = 0;
    int destructions = 0;
};
TestObjectCounters& GetTestObjectCounters();

// Destroys what a test made, components of the game objects among them included (repairs may
// have added some): components first, so a transform unlinks from a parent that still exists.
void DestroyMadeObjects(std::vector<InstanceID>& made);

class TestTransform : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestTransform)
  public:
    TestTransform(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

class TestRectTransform : public TestTransform
{
    DECLARE_OBJECT_CLASS(TestRectTransform)
  public:
    TestRectTransform(MemLabelId label, ObjectCreationMode mode) : TestTransform(label, mode) {}
};

// Counts its lifecycle calls and keeps the creation mode it was constructed with.
class TestCamera : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestCamera)
  public:
    TestCamera(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode), creationMode(mode) {}
    ~TestCamera() override { ++GetTestObjectCounters().destructions; }
    void Reset() override { ++GetTestObjectCounters().resets; }
    void CleanupOnMainThread() override
    {
        ++GetTestObjectCounters().cleanups;
        idSeenByCleanup = GetInstanceID();
    }

    InstanceID idSeenByCleanup = -1;
    ObjectCreationMode creationMode;
};

class TestTexture : public NamedObject
{
    DECLARE_OBJECT_CLASS(TestTexture)
  public:
    TestTexture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

class TestMesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(TestMesh)
  public:
    TestMesh(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

// References another material strongly and a mesh weakly; for reference collection.
class TestMaterial : public NamedObject
{
    DECLARE_OBJECT_CLASS(TestMaterial)
  public:
    TestMaterial(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    DECLARE_TRANSFER_FIELDS();

    InstanceID m_Other = kInstanceIDNone;
    InstanceID m_Mesh = kInstanceIDNone;
};

struct ReceivedMessage
{
    Object* receiver;
    int32_t messageIndex;
    intptr_t data;
    bool byGeneralHandler;
};
std::vector<ReceivedMessage>& GetReceivedMessages();

// Handles "OnLayersChanged" and "OnJointBreak" through callbacks registered by its initialise
// callback.
class TestReceiver : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestReceiver)
  public:
    TestReceiver(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    static void InitializeClass();
};
// The tag manager's class as the manager context held it while TestReceiver's initialise
// callback ran.
const RuntimeType* GetTagManagerTypeAtClassInitialization();

// Registers nothing of its own.
class TestDerivedReceiver : public TestReceiver
{
    DECLARE_OBJECT_CLASS(TestDerivedReceiver)
  public:
    TestDerivedReceiver(MemLabelId label, ObjectCreationMode mode) : TestReceiver(label, mode) {}
};

// Receives script messages through a general handler; reacts only while `willReact` is set.
class TestScriptReceiver : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestScriptReceiver)
  public:
    TestScriptReceiver(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    static void InitializeClass();

    bool willReact = true;
};

// Handles nothing.
class TestSilentObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestSilentObject)
  public:
    TestSilentObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

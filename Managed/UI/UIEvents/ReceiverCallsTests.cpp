// Each of the dispatcher's calls reaches its own receiver operation with the record it was given,
// and the typed calls refuse a record of another type.
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include "Managed/UI/UIComponentTestFixture.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::ReceiverCallsTests
{
using namespace VorunEngine::UIEvents;

inline std::vector<std::string> g_Calls;

// Implements every receiver interface; each operation notes its own name and the record's class.
struct EveryReceiver : UIComponentBase
{
    template <auto Operation> void Note(typename OperationOf<decltype(Operation)>::Record* info)
    {
        g_Calls.push_back(std::string(TorvicMethodOf<&EveryReceiver::Note<Operation>>()->name) + " " +
                          info->klass->name);
    }
};

#define VORUN_RECEIVES(Interface, Operation)                                                                           \
    Implements<Interface>();                                                                                           \
    Virtual<&EveryReceiver::Note<&Interface::Operation>>(#Operation)

TORVIC_CLASS("ReceiverCallsTests.dll", EveryReceiver, UIComponentBase, "ReceiverCallsTests", "EveryReceiver",
             kTorvicTypePublic)
{
    VORUN_RECEIVES(IPointerEnterReceiver, HandlePointerEnter);
    VORUN_RECEIVES(IPointerExitReceiver, HandlePointerExit);
    VORUN_RECEIVES(IPointerDownReceiver, HandlePointerDown);
    VORUN_RECEIVES(IPointerUpReceiver, HandlePointerUp);
    VORUN_RECEIVES(IPointerClickReceiver, HandlePointerClick);
    VORUN_RECEIVES(IDragCandidateReceiver, HandleDragCandidate);
    VORUN_RECEIVES(IBeginDragReceiver, HandleBeginDrag);
    VORUN_RECEIVES(IDragReceiver, HandleDrag);
    VORUN_RECEIVES(IEndDragReceiver, HandleEndDrag);
    VORUN_RECEIVES(IDropReceiver, HandleDrop);
    VORUN_RECEIVES(IScrollReceiver, HandleScroll);
    VORUN_RECEIVES(ISelectedUpdateReceiver, HandleSelectedUpdate);
    VORUN_RECEIVES(ISelectReceiver, HandleSelect);
    VORUN_RECEIVES(IDeselectReceiver, HandleDeselect);
    VORUN_RECEIVES(IMoveReceiver, HandleMove);
    VORUN_RECEIVES(ISubmitReceiver, HandleSubmit);
    VORUN_RECEIVES(ICancelReceiver, HandleCancel);
}
#undef VORUN_RECEIVES
} // namespace Managed::ReceiverCallsTests

namespace
{
namespace Api = Managed::VorunEngine;
using namespace Api::UIEvents;
using Managed::ReceiverCallsTests::EveryReceiver;
using Managed::ReceiverCallsTests::g_Calls;

class ReceiverCallsTest : public UIComponentTest
{
  protected:
    void SetUp() override
    {
        UIComponentTest::SetUp();
        g_Calls.clear();
        m_System = AddScript<EventSystem>(MakeObject("system"));
        m_Base = New<EventInfoBase>();
        m_Pointer = New<PointerEventInfo>();
        m_Axis = New<AxisEventInfo>();
    }
    void TearDown() override
    {
        m_System->set_enabled(false);
        UIComponentTest::TearDown();
    }
    template <class R> R* New()
    {
        auto* record = reinterpret_cast<R*>(torvic_object_new(TorvicClassOf<R>()));
        record->Construct(m_System);
        return record;
    }

    EventSystem* m_System = nullptr;
    EventInfoBase* m_Base = nullptr;
    PointerEventInfo* m_Pointer = nullptr;
    AxisEventInfo* m_Axis = nullptr;
};

enum class Record
{
    Base,
    Pointer,
    Axis
};

struct CallCase
{
    const char* operation;
    bool (*execute)(Api::GameObject*, EventInfoBase*);
    // The record type the call converts to; Base passes every record unchanged.
    Record record;
};

template <class T, ReceiverCallDefinition* (*Call)()> bool ExecuteWith(Api::GameObject* target, EventInfoBase* info)
{
    return EventDispatch::Execute<T>(target, info, Call());
}

const CallCase kCalls[] = {
    {"HandlePointerEnter", &ExecuteWith<IPointerEnterReceiver, &EventDispatch::get_pointerEnterCall>, Record::Pointer},
    {"HandlePointerExit", &ExecuteWith<IPointerExitReceiver, &EventDispatch::get_pointerExitCall>, Record::Pointer},
    {"HandlePointerDown", &ExecuteWith<IPointerDownReceiver, &EventDispatch::get_pointerDownCall>, Record::Pointer},
    {"HandlePointerUp", &ExecuteWith<IPointerUpReceiver, &EventDispatch::get_pointerUpCall>, Record::Pointer},
    {"HandlePointerClick", &ExecuteWith<IPointerClickReceiver, &EventDispatch::get_pointerClickCall>, Record::Pointer},
    {"HandleDragCandidate", &ExecuteWith<IDragCandidateReceiver, &EventDispatch::get_dragCandidateCall>,
     Record::Pointer},
    {"HandleBeginDrag", &ExecuteWith<IBeginDragReceiver, &EventDispatch::get_beginDragCall>, Record::Pointer},
    {"HandleDrag", &ExecuteWith<IDragReceiver, &EventDispatch::get_dragCall>, Record::Pointer},
    {"HandleEndDrag", &ExecuteWith<IEndDragReceiver, &EventDispatch::get_endDragCall>, Record::Pointer},
    {"HandleDrop", &ExecuteWith<IDropReceiver, &EventDispatch::get_dropCall>, Record::Pointer},
    {"HandleScroll", &ExecuteWith<IScrollReceiver, &EventDispatch::get_scrollCall>, Record::Pointer},
    {"HandleSelectedUpdate", &ExecuteWith<ISelectedUpdateReceiver, &EventDispatch::get_selectedUpdateCall>,
     Record::Base},
    {"HandleSelect", &ExecuteWith<ISelectReceiver, &EventDispatch::get_selectCall>, Record::Base},
    {"HandleDeselect", &ExecuteWith<IDeselectReceiver, &EventDispatch::get_deselectCall>, Record::Base},
    {"HandleMove", &ExecuteWith<IMoveReceiver, &EventDispatch::get_moveCall>, Record::Axis},
    {"HandleSubmit", &ExecuteWith<ISubmitReceiver, &EventDispatch::get_submitCall>, Record::Base},
    {"HandleCancel", &ExecuteWith<ICancelReceiver, &EventDispatch::get_cancelCall>, Record::Base},
};

// Every call with every kind of record: the operation runs with the record itself when the call
// takes that kind, else an argument error is logged and nothing runs.
TEST_F(ReceiverCallsTest, EachCallReachesOnlyItsOwnOperationAndOnlyWithARecordOfItsType)
{
    Api::GameObject* target = AddScript<EveryReceiver>(MakeObject("target"))->get_gameObject();
    const Record kinds[] = {Record::Base, Record::Pointer, Record::Axis};
    EventInfoBase* const records[] = {m_Base, m_Pointer, m_Axis};
    for (const CallCase& c : kCalls)
    {
        for (Record kind : kinds)
        {
            SCOPED_TRACE(std::string(c.operation) + " with " + records[static_cast<int>(kind)]->klass->name);
            g_Calls.clear();
            EventInfoBase* record = records[static_cast<int>(kind)];
            const bool takes = c.record == Record::Base || c.record == kind;
            LogCapture log;
            // Receivers were found, so the answer is true whether or not the call went through.
            EXPECT_TRUE(c.execute(target, record));
            if (takes)
            {
                EXPECT_EQ(g_Calls, std::vector<std::string>{std::string(c.operation) + " " + record->klass->name});
                EXPECT_EQ(log.GetCount(), 0u);
                continue;
            }
            EXPECT_TRUE(g_Calls.empty());
            ASSERT_EQ(log.GetCount(), 1u);
            EXPECT_NE(log.GetEntries()[0].message.find("ArgumentException"), std::string::npos)
                << log.GetEntries()[0].message;
        }
    }
}
} // namespace

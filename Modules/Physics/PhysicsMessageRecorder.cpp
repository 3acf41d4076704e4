#include "Modules/Physics/PhysicsMessageRecorder.h"

#include "Modules/Physics/Collider.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS_FULL(PhysicsMessageRecorder, Vorun::Component, "PhysicsMessageRecorder", "", "Physics", 910001,
                            kClassFlagsNone,
                            (TypeCallbacks{&PhysicsMessageRecorder::InitializeClass, nullptr, nullptr}))

std::vector<RecordedPhysicsMessage>& PhysicsMessageRecorder::Received()
{
    static std::vector<RecordedPhysicsMessage> received;
    return received;
}

bool PhysicsMessageRecorder::Handles(int32_t messageIndex) const
{
    for (const MessageIdentifier* message : handled)
        if (message->GetMessageIndex() == messageIndex)
            return true;
    return false;
}

uint32_t PhysicsMessageRecorder::GetHandledMessageMask() const
{
    uint32_t mask = 0;
    for (const MessageIdentifier* message : handled)
        if (message->HasOption(MessageIdentifier::kUseNotificationManager))
            mask |= 1u << (message->GetMessageIndex() % 32);
    return mask;
}

void PhysicsMessageRecorder::InitializeClass()
{
    GetMessageHandler().SetGeneralHandler(
        GetClassType(),
        [](Object* receiver, int32_t index, MessageData& data)
        {
            auto& recorder = *static_cast<PhysicsMessageRecorder*>(receiver);
            if (!recorder.Handles(index))
                return;
            RecordedPhysicsMessage record;
            record.message = &GetMessageHandler().GetMessageByIndex(index);
            record.receiver = recorder.GetGameObject().GetName();
            if (data.type == &BuiltinType::Collision)
                record.collision = *data.GetData<Collision*>();
            else if (data.type == Collider::GetClassType())
                record.collider = data.GetData<Collider*>();
            else if (data.type == &BuiltinType::Float)
            {
                const uint32_t bits = static_cast<uint32_t>(data.data);
                std::memcpy(&record.value, &bits, sizeof(bits));
            }
            Received().push_back(record);
            if (recorder.onMessage)
                recorder.onMessage(Received().back());
        },
        [](Object* receiver, int32_t index, MessageData&)
        { return static_cast<PhysicsMessageRecorder*>(receiver)->Handles(index); });
}

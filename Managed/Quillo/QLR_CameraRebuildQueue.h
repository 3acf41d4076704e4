#pragma once
// Quillo.QLR_CameraRebuildQueue: the rebuild queues of 3D texts, which sit on no canvas. Texts
// queued for a layout or a graphic rebuild are rebuilt (stage 0, then stage 3) whenever a camera
// starts to cull; each text is queued at most once per queue, by its instance id. A lazily made
// singleton hooked to the first camera callback list for the rest of the program. Main thread.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct Camera;
}

namespace Managed::Quillo
{
struct QLR_Text;

struct QLR_CameraRebuildQueue : System::Object
{
    using Elements = System::Collections::Generic::List<QLR_Text*>;
    using Ids = System::Collections::Generic::Dictionary<int32_t, int32_t>;

    Elements* layoutQueue;
    Ids* layoutQueueIds;
    Elements* graphicQueue;
    Ids* graphicQueueIds;

    static inline QLR_CameraRebuildQueue* s_Instance = nullptr;

    void Construct();
    static QLR_CameraRebuildQueue* get_instance();

    // False when the text is queued already. A null text raises System.NullReferenceException
    // before anything changes.
    static bool RegisterForLayoutRebuild(QLR_Text* element);
    static bool RegisterForGraphicRebuild(QLR_Text* element);
    // From the graphic queue, then from the layout queue; absent entries are ignored.
    static void Unregister(QLR_Text* element);

    void OnCameraCallback(VorunEngine::Camera* camera);
    // Texts queued while a queue runs are rebuilt in the same run; a text queued for layout while
    // the graphic queue runs waits for the next run.
    void RunQueues();
};
} // namespace Managed::Quillo

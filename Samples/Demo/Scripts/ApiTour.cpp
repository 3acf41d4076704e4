// Demo.ApiTour and the compiled form of its coroutine WaitThenReport.
#include "Samples/Demo/Scripts/DemoScripts.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Utilities/FormatString.h"

#include <cstring>

namespace Managed::Demo
{
namespace
{
using VorunEngine::Camera;
using VorunEngine::Color;
using VorunEngine::Debug;
using VorunEngine::GameObject;
using VorunEngine::Material;
using VorunEngine::Mesh;
using VorunEngine::MeshFilter;
using VorunEngine::MeshRenderer;
using VorunEngine::MonoBehaviour;
using VorunEngine::Shader;
using VorunEngine::Transform;
using VorunEngine::Vector2;
using VorunEngine::Vector3;
using VorunEngine::WaitForSeconds;
template <class T> using List = System::Collections::Generic::List<T>;

// The marker's quad: 2 units a side, centred on its origin, facing the camera.
constexpr float kHalfSide = 1.0f;
// The camera looks along +z from 10 units in front of the marker's plane.
constexpr float kMarkerDepth = 10.0f;
// Eight taps make a full turn, 8 * 45 = 360 degrees.
constexpr float kDegreesPerTap = 45.0f;
// Used both for the log line and for the wait itself, so the two can't disagree.
constexpr float kWaitSeconds = 0.25f;
// The error message in BuildMarkerMesh spells this name out again, so a renamed shader has to be
// changed in both places.
constexpr char kShaderName[] = "Demo/ApiTourUnlit";
// Exact in eight bits: (255, 128, 0).
constexpr Color kMarkerColor{1.0f, 128.0f / 255.0f, 0.0f, 1.0f};

// The length comes from strlen, so the text must end in a null character and can't contain one
// earlier.
TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// Debug::Log takes any object, hence the cast of the string to the base type.
void LogTour(const EngineString& message) { Debug::Log(reinterpret_cast<System::Object*>(Text(message.c_str()))); }
} // namespace

// Start looks the marker up, gives it a mesh and a material, and only then sets m_Marker, which
// Update waits for. The coroutine started last shares m_Taps with Update: one counts, the other
// reports.
struct ApiTour : MonoBehaviour
{
    // Stays null when Start doesn't find the marker, and Update then ignores touches.
    Transform* m_Marker;
    // Raised once per handled touch in Update and read by the coroutine when it resumes.
    int32_t m_Taps;

    void Start();
    void Update();
    System::Collections::IEnumerator* WaitThenReport();
    void BuildMarkerMesh(GameObject* marker);
};

// What the compiler makes of
//   IEnumerator WaitThenReport() { Debug.Log(...); yield return new WaitForSeconds(0.25f); Debug.Log(...); }
struct WaitThenReportRoutine : System::Object
{
    // 0 is not yet started, 1 is suspended at the wait, -1 is running or finished, and -2 is
    // disposed. Only 0 and 1 have work left to do.
    int32_t state;
    // The object last yielded. It isn't cleared at the end, so it still holds the wait after
    // MoveNext has returned false.
    System::Object* current;
    // Set by WaitThenReport after Construct. The step after the wait reads m_Taps through it, so
    // it must not be null by then.
    ApiTour* owner;

    void Construct(int32_t initialState) { state = initialState; }
    // Runs the body up to the next yield and says whether there was one. The first call goes from
    // 0 to 1, leaves a 0.25 second wait in current and returns true; the second goes from 1 to -1
    // and returns false; a third falls to the default and returns false without logging.
    bool MoveNext()
    {
        switch (state)
        {
        case 0:
        {
            // Marked as running before any work, so an exception thrown below leaves the routine
            // finished instead of ready to repeat this step.
            state = -1;
            LogTour(FormatString("ApiTour: waiting %g s", kWaitSeconds));
            auto* wait = reinterpret_cast<WaitForSeconds*>(torvic_object_new(TorvicClassOf<WaitForSeconds>()));
            wait->Construct(kWaitSeconds);
            current = wait;
            // Set only once the wait is built and stored, so state 1 implies that current holds
            // it.
            state = 1;
            return true;
        }
        case 1:
            state = -1;
            // The count is read on resuming, so taps made during the wait are included.
            LogTour(FormatString("ApiTour: waited, %d taps so far", owner->m_Taps));
            return false;
        default: return false;
        }
    }
    System::Object* get_Current() { return current; }
    // The routine can't be rewound. Another call to WaitThenReport gives a fresh one.
    void Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }
    // With -2 a later MoveNext takes the default branch and returns false, even if the routine was
    // suspended at the wait.
    void Dispose() { state = -2; }
};

void ApiTour::Start()
{
    GameObject* byName = GameObject::Find(Text("Marker"));
    TorvicArrayOf<GameObject*>* tagged = GameObject::FindGameObjectsWithTag(Text("Tour"));
    // The length is tested before element 0 is read, so an empty array never gets indexed. Two
    // objects tagged Tour fail the test even when Marker is one of them.
    if (Object::op_Equality(byName, nullptr) || TorvicArrayLength(tagged) != 1 || TorvicArrayAt(tagged, 0) != byName)
    {
        Debug::LogError(reinterpret_cast<System::Object*>(Text("ApiTour: the marker tagged Tour is missing")));
        return;
    }
    LogTour(FormatString("ApiTour: found Marker by name and %d object tagged Tour", TorvicArrayLength(tagged)));
    // A missing shader ends only BuildMarkerMesh: Start still goes on to set m_Marker and start
    // the coroutine.
    BuildMarkerMesh(byName);
    m_Marker = byName->get_transform();
    StartCoroutine(WaitThenReport());
}

void ApiTour::BuildMarkerMesh(GameObject* marker)
{
    auto* mesh = reinterpret_cast<Mesh*>(torvic_object_new(TorvicClassOf<Mesh>()));
    mesh->Construct();
    List<Vector3>* positions = List<Vector3>::New(4);
    // Counterclockwise from the lower left as the camera sees them, so index 0 is (-1, -1) and
    // index 2 is the opposite corner (1, 1).
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners)
        positions->Add(Vector3{kHalfSide * corner[0], kHalfSide * corner[1], 0.0f});
    // The vertices go in before the triangles, whose indexes 0 to 3 refer to them.
    mesh->SetVertices(positions);
    List<int32_t>* triangles = List<int32_t>::New(6);
    // Two triangles share the diagonal from 0 to 2. Both run clockwise as seen by the camera, and
    // that winding decides which side the quad shows.
    for (const int32_t index : {0, 2, 1, 0, 3, 2})
        triangles->Add(index);
    mesh->SetTriangles(triangles, 0);
    marker->AddComponent<MeshFilter>()->set_mesh(mesh);

    Shader* shader = Shader::Find(Text(kShaderName));
    // By now the mesh filter is attached, so leaving here gives the marker its mesh but adds no
    // renderer.
    if (Object::op_Equality(shader, nullptr))
    {
        Debug::LogError(reinterpret_cast<System::Object*>(Text("ApiTour: the shader Demo/ApiTourUnlit is missing")));
        return;
    }
    auto* material = reinterpret_cast<Material*>(torvic_object_new(TorvicClassOf<Material>()));
    material->Construct(shader);
    material->SetColor(Text("_Color"), kMarkerColor);
    marker->AddComponent<MeshRenderer>()->set_material(material);
    LogTour(FormatString("ApiTour: built a mesh of %d vertices and a material of %s",
                         TorvicArrayLength(mesh->get_vertices()), kShaderName));
}

// Each touch that begins moves the marker under it, in the marker's plane, and turns it by 45
// degrees about the view axis.
void ApiTour::Update()
{
    if (Object::op_Equality(m_Marker, nullptr))
        return;
    // Touches that begin in the same frame are handled in turn: with two, the marker ends at the
    // second one, turned by 90 degrees, and m_Taps rises by 2.
    for (const Vector2& screen : BeganTouchPositions())
    {
        const Vector3 world = Camera::get_main()->ScreenToWorldPoint(Vector3{screen.x, screen.y, kMarkerDepth});
        m_Marker->set_position(world);
        m_Marker->Rotate(0.0f, 0.0f, kDegreesPerTap);
        ++m_Taps;
        const Vector3 position = m_Marker->get_position();
        LogTour(FormatString("ApiTour: tap %d at %g,%g moves the marker to %.2f,%.2f and turns it to %g degrees",
                             m_Taps, screen.x, screen.y, position.x, position.y, m_Marker->get_eulerAngles().z));
    }
}

// Runs none of the coroutine's body. It only returns a routine in state 0, so the "waiting" line
// is logged by the first MoveNext.
System::Collections::IEnumerator* ApiTour::WaitThenReport()
{
    auto* routine = reinterpret_cast<WaitThenReportRoutine*>(torvic_object_new(TorvicClassOf<WaitThenReportRoutine>()));
    routine->Construct(0);
    routine->owner = this;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

TORVIC_CLASS(kDemoScriptAssembly, ApiTour, MonoBehaviour, "Demo", "ApiTour", kTorvicTypePublic)
{
    Field("m_Marker", &ApiTour::m_Marker, kTorvicFieldPrivate);
    Field("m_Taps", &ApiTour::m_Taps, kTorvicFieldPrivate);
    Method<&ApiTour::Start>("Start", kTorvicMethodPrivate);
    Method<&ApiTour::Update>("Update", kTorvicMethodPrivate);
    Method<&ApiTour::WaitThenReport>("WaitThenReport", kTorvicMethodPrivate);
    Method<&ApiTour::BuildMarkerMesh>("BuildMarkerMesh", kTorvicMethodPrivate);
}

// A nested type has no namespace of its own, hence the empty string; NestedIn ties it to ApiTour.
TORVIC_CLASS(kDemoScriptAssembly, WaitThenReportRoutine, System::Object, "", "<WaitThenReport>d__4",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<ApiTour>();
    Implements<System::Collections::IEnumerator>();
    Implements<System::IDisposable>();
    Field("<>1__state", &WaitThenReportRoutine::state, kTorvicFieldPrivate);
    Field("<>2__current", &WaitThenReportRoutine::current, kTorvicFieldPrivate);
    // Public, unlike the two fields above, because WaitThenReport fills it from outside the
    // routine.
    Field("<>4__this", &WaitThenReportRoutine::owner, kTorvicFieldPublic);
    Constructor<&WaitThenReportRoutine::Construct>();
    // MoveNext, get_Current and Reset fulfil IEnumerator, and Dispose fulfils IDisposable.
    Virtual<&WaitThenReportRoutine::MoveNext>("MoveNext");
    Virtual<&WaitThenReportRoutine::get_Current>("get_Current");
    Virtual<&WaitThenReportRoutine::Reset>("Reset");
    Virtual<&WaitThenReportRoutine::Dispose>("Dispose");
}
} // namespace Managed::Demo

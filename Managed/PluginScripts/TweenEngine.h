#pragma once
// The tween engine: a script component that animates one property of its game object from a table
// of named arguments. `TweenEngine` (called by the app's scripts) and `TweenEngine2` (called by
// the plug-in scripts) are two managed classes of one implementation: each instance of
// TweenEngineOf has its own statics (registry, kind table, defaults) and its own nested types, so
// an enumeration value of one class is foreign to the other. Main thread only.
#include "Managed/EngineApi/audio/AudioModuleClip.h"
#include "Managed/EngineApi/audio/AudioModuleSource.h"
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleLighting.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/PluginScripts/TweenEngineKeys.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed
{
// The two classes: `TweenEngine` for the app's scripts, `TweenEngine2` for the plug-in scripts
// (the only one with a screen-fade object).
enum class TweenEngineClass
{
    App,
    Plugin,
};

template <TweenEngineClass C> struct TweenEngineOf : VorunEngine::MonoBehaviour
{
    using Vector2 = VorunEngine::Vector2;
    using Vector3 = VorunEngine::Vector3;
    using Transform = VorunEngine::Transform;
    using GameObject = VorunEngine::GameObject;

    static constexpr bool kHasScreenFade = C == TweenEngineClass::Plugin;

    enum class LoopMode : int32_t
    {
        Once = 0,
        Repeat = 1,
        BackAndForth = 2,
    };

    // Numbers 0 to 31 each bind one curve; Impulse binds none (kick tweens use KickImpulse).
    enum class EaseKind : int32_t
    {
        Linear,
        Spring,
        QuadraticIn,
        QuadraticOut,
        QuadraticInOut,
        CubicIn,
        CubicOut,
        CubicInOut,
        QuarticIn,
        QuarticOut,
        QuarticInOut,
        QuinticIn,
        QuinticOut,
        QuinticInOut,
        SineIn,
        SineOut,
        SineInOut,
        ExponentialIn,
        ExponentialOut,
        ExponentialInOut,
        CircularIn,
        CircularOut,
        CircularInOut,
        BounceIn,
        BounceOut,
        BounceInOut,
        BackIn,
        BackOut,
        BackInOut,
        ElasticIn,
        ElasticOut,
        ElasticInOut,
        Impulse,
    };
    static constexpr int32_t kCurveCount = static_cast<int32_t>(EaseKind::Impulse);

    // The colour properties of the shaders in use; the enumerator name is the property name.
    enum class ColorProperty : int32_t
    {
        _Color,
        _EmissionColor,
    };

    // Bound to an instance method of the component; no arguments, no result.
    struct ApplyStep : System::MulticastDelegate
    {
        System::IAsyncResult* BeginInvoke(System::AsyncCallback* callback, System::Object* state)
        {
            return System::TorvicBeginInvokeDelegate(this, callback, state);
        }
        void EndInvoke(System::IAsyncResult* result) { System::TorvicEndInvokeDelegate(this, result); }
    };
    // (start, end, t) to the eased value; bound to one of the curves.
    struct EaseCurve : System::MulticastDelegate
    {
        System::IAsyncResult* BeginInvoke(float start, float end, float value, System::AsyncCallback* callback,
                                          System::Object* state)
        {
            return System::TorvicBeginInvokeDelegate(this, callback, state, start, end, value);
        }
        float EndInvoke(System::IAsyncResult* result) { return System::TorvicEndInvokeDelegate<float>(this, result); }
    };

    // The curve of a waypoint travel: its own copy of the control points.
    struct SplinePath : System::Object
    {
        TorvicArrayOf<Vector3>* controlPoints;

        void Construct(TorvicArrayOf<Vector3>* points);
        Vector3 PointAt(float t);
    };

    // The compiled form of the start coroutine, WaitOutDelay and RestartAfterDelay: state 0 not
    // begun, 1 waiting, -1 finished.
    static constexpr int32_t kStartRoutine = 0;
    static constexpr int32_t kWaitOutDelayRoutine = 1;
    static constexpr int32_t kRestartAfterDelayRoutine = 2;
    struct DelayRoutine : System::Object
    {
        int32_t state;
        System::Object* current;
        TweenEngineOf* owner;
        int32_t purpose;

        bool MoveNext();
        System::Object* get_Current() { return current; }
        void Reset();
        void Dispose() { state = -1; }
    };

    struct DefaultValues : System::Object
    {
        static inline float defaultDuration = 0.0f;
        static inline float defaultDelay = 0.0f;
        static inline int32_t defaultColorProperty = 0;
        static inline int32_t defaultEasing = 0;
        static inline bool defaultUseLocal = false;
        static inline int32_t defaultSpace = 0;
        static inline VorunEngine::Color drawColor{};
        static inline float stepTimeFactor = 0.0f;
        static inline float stepTime = 0.0f;
        static inline int32_t screenFadeDepth = 0;
        static inline float lookAhead = 0.0f;
        static inline bool defaultUseRealTime = false;
        static inline Vector3 defaultUp{};

        static void InitializeStatics();
    };

    // Fields in declaration order.
    TorvicString* tweenId;
    TorvicString* kind;
    TorvicString* mode;
    int32_t easing;
    float duration;
    float startDelay;
    int32_t loopMode;
    bool isRunning;
    bool isPaused;
    TorvicString* label;
    float elapsed;
    float progress;
    float delayStartedAt;
    bool useLocal;
    bool isLooping;
    bool isReversed;
    bool resumeAfterPause;
    bool usesRigidbody;
    System::Collections::Hashtable* args;
    int32_t space;
    EaseCurve* easeFunction;
    ApplyStep* applyFunction;
    VorunEngine::AudioSource* soundSource;
    TorvicArrayOf<Vector3>* points3;
    TorvicArrayOf<Vector2>* points2;
    TorvicArray* colorSets;
    TorvicArrayOf<float>* scalars;
    TorvicArrayOf<VorunEngine::Rect>* rectSet;
    SplinePath* pathSpline;
    Vector3 stepStart;
    Vector3 stepEnd;
    int32_t colorProperty;
    float lastRealTime;
    bool useRealTime;
    Transform* ownTransform;

    // Statics. `screenFadeObject` belongs to TweenEngine2 only.
    static inline System::Collections::Generic::List<System::Collections::Hashtable*>* registry = nullptr;
    static inline GameObject* screenFadeObject = nullptr;
    static inline System::Collections::Hashtable* kindTable = nullptr;

    static void InitializeStatics();

    // The component over a given argument table (kept itself, not copied); Awake still prefers a
    // registered table naming this game object. AddComponent runs the parameterless one.
    void Construct() { VorunEngine::MonoBehaviour::Construct(); }
    void Construct(System::Collections::Hashtable* table);

    // Argument tables. Hash: alternately key and value; an odd count logs one error and gives
    // none; a key given twice raises the table's duplicate-key error.
    static System::Collections::Hashtable* Hash(TorvicArrayOf<System::Object*>* items);
    // Plain numbers of the caller's table become floats in place; the result holds every entry
    // under its key's text in lower case (two keys equal after that raise the duplicate-key error).
    static System::Collections::Hashtable* NormalizeArgs(System::Collections::Hashtable* table);
    // NormalizeArgs' two halves: the floats in place (true when every key is text that lower-casing
    // leaves as it is), then the copy under lower-cased keys.
    static bool ConvertPlainNumbers(System::Collections::Hashtable* table);
    static System::Collections::Hashtable* LowerCasedCopy(System::Collections::Hashtable* table);
    // Registers the table (newest first), giving it an id and the target as its object when it
    // has none, and adds a component of this class to the target, whose Awake adopts the table.
    static void Attach(GameObject* target, System::Collections::Hashtable* table);
    // The text of a new random guid.
    static TorvicString* NewTweenId();
    // Engine message: caches the transform, adopts the table, marks the real time.
    void Awake();
    // Takes the newest registered table naming this game object; without one, logs an error and
    // destroys the component.
    void AdoptArgs();
    // The enumeration rule: the key's absent value; a value of exactly E; else its text parsed as
    // a name or number of E, case ignored; else the warning and the fallback.
    template <class E> int32_t ReadEnumeration(TweenKey& key, int32_t absent, int32_t fallback, const char* warning);

    // The run. Engine messages: Start (a coroutine), Update, FixedUpdate, OnEnable.
    System::Collections::IEnumerator* Start();
    System::Collections::IEnumerator* WaitOutDelay();
    System::Collections::IEnumerator* RestartAfterDelay();
    System::Collections::IEnumerator* NewDelayRoutine(int32_t routinePurpose);
    void BeginRun();
    void ResolveConflicts();
    void Update();
    void FixedUpdate();
    void StepOrEnd();
    void StepRun();
    void AdvanceClock();
    void EndRun();
    void RepeatRun();
    void InvokeApply();
    // Sends the callback named under `key` to its receiver (the key followed by "object", else
    // this game object) with the value under the key followed by "argument".
    void Notify(TweenKey& key, TweenKey& objectKey, TweenKey& argumentKey);
    // Removes the first registered table with this tween's id, and destroys the component.
    void Discard();
    void OnEnable();
    void ContinueDelay();
    // The table, or System.NullReferenceException for a component that adopted none.
    System::Collections::Hashtable* Args()
    {
        if (args == nullptr)
            TorvicRaiseNullReference();
        return args;
    }

    // Targets: the dispatch, the generators and the apply functions.
    void PrepareTargets();
    void ApplyVelocity(float distance);
    void ReadAxes(Vector3& value, bool add);
    void PrepareFreeValueScalar();
    void PrepareFreeValueVectorThree();
    void PrepareTravelToward();
    void PrepareTravelWaypoints();
    // A copy of a Vector3 array, or the world positions of a Transform array (else the cast error).
    static TorvicArrayOf<Vector3>* WaypointArray(System::Object* given);
    void PrepareResizeToward();
    void PrepareFreeValueVectorTwo();
    bool ReadMagnitude(Vector3& value);
    void PrepareTravelRelative();
    void PrepareResizeRelative();
    void PrepareResizeAdditive();
    // Jitter and kick amounts: `magnitude`, else the axis keys (absent ones 0), into element 1.
    void ReadAmount();
    // A jitter or kick array of `count` elements: the present state first, the world angles at
    // `anglesAt` when above 0, the amount in element 1.
    void PrepareAmount(int32_t count, Vector3 start, int32_t anglesAt);
    void PrepareJitterLocation();
    void PrepareJitterResize();
    void PrepareKickLocation();
    void PrepareKickResize();
    void BindApply(const TorvicMethod* apply);
    // colorSets holds the rows one after the other, three colours each (start, end, working).
    VorunEngine::Color& ColorAt(int32_t row, int32_t column);
    int32_t ColorRows();
    void NewColorRows(int32_t rows);
    // The enumerator name of colorProperty: the shader property the tint works on.
    TorvicString* ColorPropertyName();
    void PrepareFreeValueTint();
    void PrepareFreeValueRectangle();
    void PrepareTintToward();
    // `soundsource`, else the object's own audio source; none when it has none.
    VorunEngine::AudioSource* FindSoundSource();
    void PrepareSoundToward();
    void PrepareOneShot();
    // Each angle of `to` rewritten to lie the shorter way from `from`.
    static Vector3 ShortestWay(Vector3 from, Vector3 to);
    void PrepareTurnToward();
    // Turns by the amounts of `magnitude` or the axis keys, in units of `unit` degrees.
    void PrepareTurnBy(float unit);
    void PrepareTurnAdditive();
    void PrepareTurnRelative();
    void PrepareFaceToward();
    void PrepareJitterOrientation();
    void PrepareKickOrientation();
    float Eased(float start, float end, float t);
    void EaseVector(TorvicArrayOf<Vector3>* points);
    void SetPosition(Vector3 position);
    // stepEnd = the world position; with a rigid body the transform goes back to stepStart and the
    // body is moved to stepEnd.
    void HandOverPosition();
    void ApplyFreeValueScalar();
    void ApplyFreeValueVectorThree();
    void ApplyTravelToward();
    void ApplyTravelWaypoints();
    void ApplyResize();
    void ApplyFreeValueVectorTwo();
    // With `lookpoint` in the table, runs the move with the world angles set to those in element
    // `startAngles` and puts the present ones back after it.
    template <class Move> void HoldingLookPoint(int32_t startAngles, Move&& move);
    void ApplyTravelRelative();
    void DrawJitter();
    void ApplyJitterLocation();
    void ApplyJitterResize();
    void ComputeKick();
    void ApplyKickLocation();
    void ApplyKickResize();
    void EaseColor(int32_t row);
    void ApplyFreeValueTint();
    void ApplyFreeValueRectangle();
    // Column `column` of every row to the renderer's materials, else row 0 to the light.
    void WriteColors(int32_t column);
    void ApplyTint();
    void ApplySound();
    void ApplyOneShot();
    void SetRotation(Vector3 euler);
    // The rotation counterpart of HandOverPosition, with the world Euler angles.
    void HandOverRotation();
    void ApplyTurnToward();
    void ApplyTurnRelative();
    void ApplyFace();
    void ApplyJitterOrientation();
    void ApplyKickOrientation();

    // Easing curves (start, end, t), single precision in the written order.
    static float CurveLinear(float s, float e, float t);
    static float CurveSpring(float s, float e, float t);
    static float CurveQuadraticIn(float s, float e, float t);
    static float CurveQuadraticOut(float s, float e, float t);
    static float CurveQuadraticInOut(float s, float e, float t);
    static float CurveCubicIn(float s, float e, float t);
    static float CurveCubicOut(float s, float e, float t);
    static float CurveCubicInOut(float s, float e, float t);
    static float CurveQuarticIn(float s, float e, float t);
    static float CurveQuarticOut(float s, float e, float t);
    static float CurveQuarticInOut(float s, float e, float t);
    static float CurveQuinticIn(float s, float e, float t);
    static float CurveQuinticOut(float s, float e, float t);
    static float CurveQuinticInOut(float s, float e, float t);
    static float CurveSineIn(float s, float e, float t);
    static float CurveSineOut(float s, float e, float t);
    static float CurveSineInOut(float s, float e, float t);
    static float CurveExponentialIn(float s, float e, float t);
    static float CurveExponentialOut(float s, float e, float t);
    static float CurveExponentialInOut(float s, float e, float t);
    static float CurveCircularIn(float s, float e, float t);
    static float CurveCircularOut(float s, float e, float t);
    static float CurveCircularInOut(float s, float e, float t);
    static float CurveBounceIn(float s, float e, float t);
    static float CurveBounceOut(float s, float e, float t);
    static float CurveBounceInOut(float s, float e, float t);
    static float CurveBackIn(float s, float e, float t);
    static float CurveBackOut(float s, float e, float t);
    static float CurveBackInOut(float s, float e, float t);
    static float CurveElasticIn(float s, float e, float t);
    static float CurveElasticOut(float s, float e, float t);
    static float CurveElasticInOut(float s, float e, float t);

    // The curve of an easing number, in EaseKind order; null outside 0 to 31.
    using Curve = float (*)(float, float, float);
    static Curve CurveOf(int32_t easingNumber);
    // The registered method of that curve; null outside 0 to 31.
    static const TorvicMethod* CurveMethodOf(int32_t easingNumber);
    // The one delegate of each curve that BindEasing hands every component (a curve's delegate
    // has no target, so one serves all); null until first bound. In program data, which the
    // collector scans.
    static EaseCurve*& SharedCurve(int32_t easingNumber)
    {
        static EaseCurve* s_Curves[kCurveCount] = {};
        return s_Curves[easingNumber];
    }
    // Stores the delegate of the curve of `easing` in `easeFunction`; nothing for other numbers.
    void BindEasing();

    static float KickImpulse(float amount, float t);
    static float ApproachFloat(float current, float target, float speed);
    static Vector2 ApproachVector2(Vector2 current, Vector2 target, float speed);
    static Vector3 ApproachVector3(Vector3 current, Vector3 target, float speed);
    static VorunEngine::Rect ApproachRect(VorunEngine::Rect current, VorunEngine::Rect target, float speed);
    static float ShortestAngleLerp(float start, float end, float t);

    // Paths: uniform Catmull-Rom splines through the supplied points.
    static TorvicArrayOf<Vector3>* BuildPathControlPoints(TorvicArrayOf<Vector3>* points);
    static Vector3 InterpolatePath(TorvicArrayOf<Vector3>* controlPoints, float t);
    static float GetPathLength(TorvicArrayOf<Vector3>* points);
    static float GetPathLength(TorvicArrayOf<Transform*>* points);
    static Vector3 GetPointOnPath(TorvicArrayOf<Vector3>* points, float t);
    static Vector3 GetPointOnPath(TorvicArrayOf<Transform*>* points, float t);
    static void PlaceOnPath(GameObject* target, TorvicArrayOf<Vector3>* points, float t);
    static void PlaceOnPath(Transform* target, TorvicArrayOf<Vector3>* points, float t);
    static void PlaceOnPath(GameObject* target, TorvicArrayOf<Transform*>* points, float t);
    static void PlaceOnPath(Transform* target, TorvicArrayOf<Transform*>* points, float t);
    // The world positions of the transforms, read once in array order.
    static TorvicArrayOf<Vector3>* WorldPositions(TorvicArrayOf<Transform*>* transforms);

    // Immediate steps: one damped step per call, nothing registered. Keys as the caller wrote them.
    static void FadeStep(GameObject* target, System::Collections::Hashtable* table);
    static void FadeStep(GameObject* target, float alpha, float time);
    static void ColorStep(GameObject* target, System::Collections::Hashtable* table);
    static void ColorStep(GameObject* target, VorunEngine::Color colour, float time);
    static void AudioStep(GameObject* target, System::Collections::Hashtable* table);
    static void AudioStep(GameObject* target, float volume, float pitch, float time);
    static void RotateStep(GameObject* target, System::Collections::Hashtable* table);
    static void RotateStep(GameObject* target, Vector3 angles, float time);
    static void ScaleStep(GameObject* target, System::Collections::Hashtable* table);
    static void ScaleStep(GameObject* target, Vector3 scale, float time);
    static void MoveStep(GameObject* target, System::Collections::Hashtable* table);
    static void MoveStep(GameObject* target, Vector3 position, float time);
    static void LookStep(GameObject* target, System::Collections::Hashtable* table);
    static void LookStep(GameObject* target, Vector3 point, float time);
    // Engine message: the look step of a running travel, jitter or kick with a lookpoint.
    void LateUpdate();
    static float StepSmoothing(System::Collections::Hashtable* table);
    static void CleanStepArgs(System::Collections::Hashtable* table);
    static bool StepUsesLocal(System::Collections::Hashtable* table);
    static void ReadStepAxes(System::Collections::Hashtable* table, Vector3& value);
    // The vector under `key` (a Transform read through `fromTransform`, a Vector3, else `present`);
    // without the key, the axis keys over `present`.
    static Vector3 GivenVector(System::Collections::Hashtable* table, TweenKey& key, Vector3 present,
                               Vector3 (*fromTransform)(Transform*));
    // work: current, goal, velocity (zero), result; the result per component.
    static Vector3 DampVector(TorvicArrayOf<Vector3>* work, float smoothing, bool angles);
    template <class... Pairs> static System::Collections::Hashtable* ShortTable(Pairs... pairs);

    // Entry points: table form (target, table) and short form (target, values, seconds).
    using Table = System::Collections::Hashtable;
    static void Launch(GameObject* target, Table* args, TweenKey& kindKey, TweenKey* modeKey);
    // A Transform of exactly that class under `key`: its position, angles (and scale) written now.
    static void CopyTransform(Table* args, TweenKey& key, bool withScale);
    static void LaunchOnChildren(GameObject* target, Table* args, void (*launch)(GameObject*, Table*));
    static VorunEngine::Color PresentColor(GameObject* target, VorunEngine::Renderer*& renderer,
                                           VorunEngine::Light*& light);
    static void TintTo(GameObject* target, Table* table);
    static void TintTo(GameObject* target, VorunEngine::Color colour, float seconds);
    static void TintFrom(GameObject* target, Table* table);
    static void TintFrom(GameObject* target, VorunEngine::Color colour, float seconds);
    static void FadeToLevel(GameObject* target, Table* table);
    static void FadeToLevel(GameObject* target, float level, float seconds);
    static void FadeFromLevel(GameObject* target, Table* table);
    static void FadeFromLevel(GameObject* target, float level, float seconds);
    static void AnimateValue(GameObject* target, Table* table);
    static void SoundTo(GameObject* target, Table* table);
    static void SoundTo(GameObject* target, float volume, float pitch, float seconds);
    static void SoundFrom(GameObject* target, Table* table);
    static void SoundFrom(GameObject* target, float volume, float pitch, float seconds);
    static void SoundOneShot(GameObject* target, Table* table);
    static void SoundOneShot(GameObject* target, VorunEngine::AudioClip* clip, float delay);
    static void FaceTo(GameObject* target, Table* table);
    static void FaceTo(GameObject* target, Vector3 point, float seconds);
    static void FaceFrom(GameObject* target, Table* table);
    static void FaceFrom(GameObject* target, Vector3 point, float seconds);
    static void TravelTo(GameObject* target, Table* table);
    static void TravelTo(GameObject* target, Vector3 position, float seconds);
    static void TravelFrom(GameObject* target, Table* table);
    static void TravelFrom(GameObject* target, Vector3 position, float seconds);
    static void TravelAdditive(GameObject* target, Table* table);
    static void TravelAdditive(GameObject* target, Vector3 amount, float seconds);
    static void TravelRelative(GameObject* target, Table* table);
    static void TravelRelative(GameObject* target, Vector3 amount, float seconds);
    static void ResizeTo(GameObject* target, Table* table);
    static void ResizeTo(GameObject* target, Vector3 scale, float seconds);
    static void ResizeFrom(GameObject* target, Table* table);
    static void ResizeFrom(GameObject* target, Vector3 scale, float seconds);
    static void ResizeAdditive(GameObject* target, Table* table);
    static void ResizeAdditive(GameObject* target, Vector3 amount, float seconds);
    static void ResizeRelative(GameObject* target, Table* table);
    static void ResizeRelative(GameObject* target, Vector3 factors, float seconds);
    static void TurnTo(GameObject* target, Table* table);
    static void TurnTo(GameObject* target, Vector3 angles, float seconds);
    static void TurnFrom(GameObject* target, Table* table);
    static void TurnFrom(GameObject* target, Vector3 angles, float seconds);
    static void TurnAdditive(GameObject* target, Table* table);
    static void TurnAdditive(GameObject* target, Vector3 degrees, float seconds);
    static void TurnRelative(GameObject* target, Table* table);
    static void TurnRelative(GameObject* target, Vector3 turns, float seconds);
    static void JitterLocation(GameObject* target, Table* table);
    static void JitterLocation(GameObject* target, Vector3 amount, float seconds);
    static void JitterResize(GameObject* target, Table* table);
    static void JitterResize(GameObject* target, Vector3 amount, float seconds);
    static void JitterOrientation(GameObject* target, Table* table);
    static void JitterOrientation(GameObject* target, Vector3 amount, float seconds);
    static void KickLocation(GameObject* target, Table* table);
    static void KickLocation(GameObject* target, Vector3 amount, float seconds);
    static void KickOrientation(GameObject* target, Table* table);
    static void KickOrientation(GameObject* target, Vector3 amount, float seconds);
    static void KickResize(GameObject* target, Table* table);
    static void KickResize(GameObject* target, Vector3 amount, float seconds);
    static void Prime(GameObject* target);

    // Stop, pause, resume and count: this class's components and registry only.
    static TorvicArrayOf<TweenEngineOf*>* TweensOn(GameObject* target);
    // `kind` followed by `mode` begins with the text, both lower-cased.
    bool Matches(TorvicString* kindText);
    void PauseOne();
    void ResumeOne();
    template <class Pick, class Act>
    static void OnObject(GameObject* target, bool withChildren, Pick&& pick, Act&& act);
    template <class Visit> static void ForEachRegisteredObject(Visit&& visit);
    static void StopTweens();
    static void StopTweens(GameObject* target);
    static void StopTweens(TorvicString* kindText);
    static void StopTweens(GameObject* target, TorvicString* kindText);
    static void StopTweens(GameObject* target, bool withChildren);
    static void StopTweens(GameObject* target, TorvicString* kindText, bool withChildren);
    static void StopTweensNamed(TorvicString* name);
    static void StopTweensNamed(GameObject* target, TorvicString* name);
    static void StopTweensNamed(GameObject* target, TorvicString* name, bool withChildren);
    static void PauseTweens(GameObject* target);
    static void PauseTweens(GameObject* target, bool withChildren);
    static void PauseTweens(GameObject* target, TorvicString* kindText);
    static void PauseTweens(GameObject* target, TorvicString* kindText, bool withChildren);
    static void PauseTweens();
    static void PauseTweens(TorvicString* kindText);
    static void ResumeTweens(GameObject* target);
    static void ResumeTweens(GameObject* target, bool withChildren);
    static void ResumeTweens(GameObject* target, TorvicString* kindText);
    static void ResumeTweens(GameObject* target, TorvicString* kindText, bool withChildren);
    static void ResumeTweens();
    static void ResumeTweens(TorvicString* kindText);
    static int32_t CountTweens();
    static int32_t CountTweens(TorvicString* kindText);
    static int32_t CountTweens(GameObject* target);
    static int32_t CountTweens(GameObject* target, TorvicString* kindText);

    // Drawing: the workers take any method text; only "gizmo" draws and only "nogizmo" logs.
    static void DrawPolylineSegments(TorvicArrayOf<Vector3>* points, VorunEngine::Color colour, TorvicString* method);
    static void DrawCurveSamples(TorvicArrayOf<Vector3>* points, VorunEngine::Color colour, TorvicString* method);
    static void DrawPoints(TorvicArrayOf<Vector3>* points, const VorunEngine::Color* colour, bool curve,
                           TweenKey& method);
    static void DrawTransforms(TorvicArrayOf<Transform*>* points, const VorunEngine::Color* colour, bool curve,
                               TweenKey& method);
#define VORUN_TWEEN_DRAW_DECLARATIONS(Name)                                                                            \
    static void Name(TorvicArrayOf<Vector3>* points);                                                                  \
    static void Name(TorvicArrayOf<Vector3>* points, VorunEngine::Color colour);                                       \
    static void Name(TorvicArrayOf<Transform*>* points);                                                               \
    static void Name(TorvicArrayOf<Transform*>* points, VorunEngine::Color colour);
    VORUN_TWEEN_DRAW_DECLARATIONS(DrawPolyline)
    VORUN_TWEEN_DRAW_DECLARATIONS(DrawPolylineGizmo)
    VORUN_TWEEN_DRAW_DECLARATIONS(DrawPolylineNoGizmo)
    VORUN_TWEEN_DRAW_DECLARATIONS(DrawCurve)
    VORUN_TWEEN_DRAW_DECLARATIONS(DrawCurveGizmo)
    VORUN_TWEEN_DRAW_DECLARATIONS(DrawCurveNoGizmo)
#undef VORUN_TWEEN_DRAW_DECLARATIONS

    // The screen fade (described for TweenEngine2 only).
    static bool HasScreenFade();
    static GameObject* CreateScreenFade(System::Object* unused, int32_t depth);
    static GameObject* CreateScreenFade();
    static void SetScreenFadeDepth(int32_t depth);
    static void DestroyScreenFade();
    static VorunEngine::Texture2D* MakeScreenTexture(VorunEngine::Color colour);
    static void ScreenFadeTo(Table* table);
    static void ScreenFadeTo(float level, float seconds);
    static void ScreenFadeFrom(Table* table);
    static void ScreenFadeFrom(float level, float seconds);
};

using TweenEngine = TweenEngineOf<TweenEngineClass::App>;
using TweenEngine2 = TweenEngineOf<TweenEngineClass::Plugin>;

extern template struct TweenEngineOf<TweenEngineClass::App>;
extern template struct TweenEngineOf<TweenEngineClass::Plugin>;
} // namespace Managed

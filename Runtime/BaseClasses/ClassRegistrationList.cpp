/*
 * Hands the built-in types and then fifteen core object classes to the registry passed in, in one
 * fixed sequence with no condition and no result to check.
 */
#include "Runtime/BaseClasses/ClassRegistrationList.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

void RegisterAllClasses(TypeRegistry& registry)
{
    // Runs ahead of the REGISTER_CLASS lines, so the built-in types are in the registry when the
    // first object class arrives.
    RegisterBuiltinTypes(registry);

    // Core. Object registers itself with the object tables.
    REGISTER_CLASS(EditorExtension);
    REGISTER_CLASS(NamedObject);
    REGISTER_CLASS(GameObject);
    REGISTER_CLASS(Vorun::Component);
    REGISTER_CLASS(Behaviour);
    // Transform stands ahead of RectTransform, which derives from it, just as EditorExtension
    // stands ahead of its subclass Component; a new class fits in after its base.
    REGISTER_CLASS(Transform);
    REGISTER_CLASS(RectTransform);
    REGISTER_CLASS(GameManager);
    REGISTER_CLASS(GlobalGameManager);
    REGISTER_CLASS(LevelGameManager);
    REGISTER_CLASS(TagManager);
    REGISTER_CLASS(BuildSettings);
    REGISTER_CLASS(DelayedCallManager);
    REGISTER_CLASS(PreloadData);
    REGISTER_CLASS(TimeManager);
}

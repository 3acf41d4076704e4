/*
 * Describes the two attributes, the rule enumeration and the query class to the scripting runtime,
 * and turns a rule value into the text its attribute stores. That text is looked up in the
 * enumeration's own description, so the names registered here double as stored strings.
 */
#include "Managed/EngineApi/core/CoreModuleTypeAttributes.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <cstring>
#include <string>

namespace Managed::VorunEngine
{
// The value's text: its member's name, else its number.
void TypeInferenceRuleAttribute::Construct(TypeInferenceRules value)
{
    for (const TorvicField* field : TorvicClassOf<TypeInferenceRules>()->fields)
    {
        // The flag test keeps out fields that are not constants, whose literalValue does not stand
        // for a member. The value 1 matches the second member and stores "SecondArgumentType".
        if ((field->flags & kTorvicFieldLiteral) != 0 && field->literalValue == static_cast<int64_t>(value))
        {
            rule = torvic_string_new_utf8(field->name, std::strlen(field->name));
            return;
        }
    }
    // Reached when no member has the value: 7, for example, is stored as "7".
    const std::string digits = std::to_string(static_cast<int32_t>(value));
    rule = torvic_string_new_utf8(digits.data(), digits.size());
}

TORVIC_CLASS(kCoreModuleAssembly, NativeTypeNameAttribute, System::Attribute, "VorunEngine", "NativeTypeNameAttribute",
             kCoreModuleClass & ~kTorvicTypePublic)
{
    Field("nativeName", &NativeTypeNameAttribute::nativeName, kTorvicFieldPrivate);
    Constructor<&NativeTypeNameAttribute::Construct>();
    Method<&NativeTypeNameAttribute::set_Name>("set_Name", kCoreModuleAccessor);
}

TORVIC_CLASS(kCoreModuleAssembly, TypeInferenceRules, System::Enum, "VorunEngine", "TypeInferenceRules",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Value("FirstArgumentType", TypeInferenceRules::FirstArgumentType);
    Value("SecondArgumentType", TypeInferenceRules::SecondArgumentType);
}

TORVIC_CLASS(kCoreModuleAssembly, TypeInferenceRuleAttribute, System::Attribute, "VorunEngine",
             "TypeInferenceRuleAttribute", kCoreModuleClass | kTorvicTypeSealed)
{
    Field("rule", &TypeInferenceRuleAttribute::rule, kTorvicFieldPrivate);
    // Construct is overloaded, so the cast selects which one each registration binds.
    Constructor<static_cast<void (TypeInferenceRuleAttribute::*)(TypeInferenceRules)>(
        &TypeInferenceRuleAttribute::Construct)>();
    Constructor<static_cast<void (TypeInferenceRuleAttribute::*)(TorvicString*)>(
        &TypeInferenceRuleAttribute::Construct)>();
    Virtual<&TypeInferenceRuleAttribute::ToString>("ToString");
}

// Registered without members: FirstAttribute is a C++ template and is called from native code
// only.
TORVIC_CLASS(kCoreModuleAssembly, ScriptAttributeQuery, System::Object, "VorunEngine", "ScriptAttributeQuery",
             kCoreModuleStaticClass & ~kTorvicTypePublic)
{
}
} // namespace Managed::VorunEngine

#pragma once
// The start-up registration list: the pseudo types first, then every class of the player, module
// by module. Engine initialisation calls it before TypeRegistry::Initialize.
class TypeRegistry;

void RegisterAllClasses(TypeRegistry& registry);

/*
 * Passes each class of the given table to the class registry, in table order.
 */
#include "common/StaticInit.h"

#include "common/ClassRegistry.h"

namespace StaticInit {

void RegisterSerialClasses(std::span<const CRuntimeClass* const> classes) {
    for (const CRuntimeClass* runtimeClass : classes)
        CClassRegistry::Register(runtimeClass);
}

} // namespace StaticInit

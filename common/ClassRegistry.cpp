#include "common/ClassRegistry.h"

#include "common/Object.h"

#include <QHash>
#include <mutex>
#include <stdexcept>

namespace {
struct Registry {
    std::mutex mutex;
    QHash<QByteArray, const CRuntimeClass*> classes;
};

// Built on first use, so registration works from any start-up code.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
} // namespace

void CClassRegistry::Register(const CRuntimeClass* runtimeClass) {
    Registry& registry = TheRegistry();
    const QByteArray name(runtimeClass->m_lpszClassName);
    const std::lock_guard lock(registry.mutex);
    const CRuntimeClass*& entry = registry.classes[name];
    if (entry && entry != runtimeClass)
        throw std::logic_error("two serialisable classes named " + name.toStdString());
    entry = runtimeClass;
}

const CRuntimeClass* CClassRegistry::Find(const QByteArray& className) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    return registry.classes.value(className, nullptr);
}

#pragma once

#include <QByteArray>

struct CRuntimeClass;

// The classes that archive readers may create by their stored name. A name
// that is not registered makes the read fail. Registration happens during
// start-up (StaticInit), before the first archive is read.
class CClassRegistry {
public:
    // Registering a class again is harmless; another class under a name
    // already taken is a programming error and throws std::logic_error.
    static void Register(const CRuntimeClass* runtimeClass);
    // The class stored under className, or null.
    static const CRuntimeClass* Find(const QByteArray& className);
};

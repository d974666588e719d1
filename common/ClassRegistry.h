#pragma once

#include <QByteArray>

struct CRuntimeClass;

// The classes that archive readers may create by their stored name. A name
// that is not registered makes the read fail. Registration happens during
// static initialisation, before the first archive is read.
class CClassRegistry {
public:
    static void Register(const CRuntimeClass* runtimeClass);
    static const CRuntimeClass* Find(const QByteArray& className);
};

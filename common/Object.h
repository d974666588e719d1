#pragma once

#include <cstdint>

class CArchive;
class CObject;

// What the archive knows of a serialisable class: its stored name, schema
// and creation function.
struct CRuntimeClass {
    const char* m_lpszClassName;
    uint16_t m_wSchema;
    CObject* (*m_pfnCreateObject)();

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

// Base of every object stored in archives as an object record.
class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const = 0;
    virtual void Serialize(CArchive& ar) = 0;
};

// Declares the runtime class of a serialisable class (inside the class).
#define DECLARE_SERIAL(class_name)                                                                           \
public:                                                                                                      \
    static const CRuntimeClass classInfo;                                                                    \
    static CObject* CreateObject();                                                                          \
    const CRuntimeClass* GetRuntimeClass() const override { return &classInfo; }

// Defines the runtime class; the class is registered with the class registry
// at start-up through a table of its folder (common/StaticInit.h), never
// implicitly: a static library would drop an unreferenced registration.
#define IMPLEMENT_SERIAL(class_name, schema)                                                                 \
    const CRuntimeClass class_name::classInfo = {#class_name, schema, &class_name::CreateObject};           \
    CObject* class_name::CreateObject() { return new class_name; }

#define RUNTIME_CLASS(class_name) (&class_name::classInfo)

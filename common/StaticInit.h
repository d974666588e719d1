#pragma once

#include <span>

struct CRuntimeClass;

// Start-up registration of the serialisable classes, so that archive readers
// can create objects by the class name stored in a file.
//
// Every folder that defines serialisable classes keeps one table of them, one
// line per class, in a header of its own, e.g.
//
//     inline constexpr const CRuntimeClass* kModelSerialClasses[] = {
//         RUNTIME_CLASS(CRecGroup),
//         RUNTIME_CLASS(CTermServer),
//     };
//
// The program's entry registers every table before it reads the first
// archive, and so do the tests that read archives. Registering a table again
// is harmless.
namespace StaticInit {

void RegisterSerialClasses(std::span<const CRuntimeClass* const> classes);

} // namespace StaticInit

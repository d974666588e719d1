#pragma once

#include "common/Archive.h"
#include "common/ArchiveException.h"

#include <algorithm>
#include <memory>
#include <vector>

// Object lists of a file whose lists own their elements: only objects of the
// list's own class, schema as registered, never a null record or a reference
// to an object read before.
namespace OwnedListFormat {

template <typename T> void Transfer(CArchive& ar, std::vector<std::unique_ptr<T>>& list)
{
    if (ar.IsStoring()) {
        ar.WriteObjectList(list);
        return;
    }
    std::vector<std::unique_ptr<T>> read = ar.ReadObjectList<T>();
    if (std::ranges::any_of(read, [](const auto& element) { return !element; }))
        throw CArchiveException("null object record in an object list");
    list = std::move(read);
}

} // namespace OwnedListFormat

#pragma once

#include "common/Archive.h"
#include "common/ArchiveException.h"

#include <algorithm>
#include <memory>
#include <vector>

// The object lists of decoder.cfg: objects of the list's own class only,
// never a null record.
namespace DecoderListFormat {

template <typename T> void Transfer(CArchive& ar, std::vector<std::unique_ptr<T>>& list)
{
    if (ar.IsStoring()) {
        ar.WriteObjectList(list);
        return;
    }
    std::vector<std::unique_ptr<T>> read = ar.ReadObjectList<T>();
    if (std::ranges::any_of(read, [](const auto& element) { return !element; }))
        throw CArchiveException("null object record in a decoder list");
    list = std::move(read);
}

} // namespace DecoderListFormat

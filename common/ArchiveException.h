#pragma once

#include <stdexcept>
#include <string>

// Thrown by CArchive when a read runs past the data, meets a malformed
// record or an unknown class, or when a write fails or holds a value its
// stored type cannot.
class CArchiveException : public std::runtime_error {
public:
    explicit CArchiveException(const std::string& what) : std::runtime_error(what) {}
};

#pragma once

#include <QString>

// Files of the source tree that tests read (the resources, fixtures), found
// from the tree's folder as the build knows it.
namespace SourceTree {

inline QString Path(const QString& relative) {
    return QStringLiteral(QV_SOURCE_DIR "/") + relative;
}

} // namespace SourceTree

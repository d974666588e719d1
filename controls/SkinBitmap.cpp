/*
 * Turns a picture path into an image through one mutex-guarded cache that holds both a file's own
 * picture and its scaled copies. Load resolves the path first, so spellings that resolve alike
 * share an entry, then gets the unscaled picture from FilePicture and finds or makes the requested
 * size. The lock is held only around cache access, so two threads may read the same file at once;
 * the later Store replaces the earlier.
 */
#include "controls/SkinBitmap.h"

#include "controls/Skin.h"

#include <QHash>
#include <QImageReader>
#include <QSize>
#include <atomic>
#include <mutex>

namespace {
struct CacheKey {
    QString mappedPath;
    QSize size;
    bool operator==(const CacheKey&) const = default;
};

size_t qHash(const CacheKey& key, size_t seed = 0) { return qHashMulti(seed, key.mappedPath, key.size.width(), key.size.height()); }

std::mutex g_cacheMutex;
// A null size holds the file's own picture; other sizes its scaled copies.
// A failed read is kept as a null image so that it is not retried.
QHash<CacheKey, QImage> g_cache;
std::atomic<int> g_fileReads{0};

QImage Cached(const CacheKey& key, bool* found) {
    std::lock_guard lock(g_cacheMutex);
    const auto it = g_cache.constFind(key);
    *found = it != g_cache.constEnd();
    return *found ? *it : QImage();
}

void Store(const CacheKey& key, const QImage& image) {
    std::lock_guard lock(g_cacheMutex);
    g_cache.insert(key, image);
}

QImage FilePicture(const QString& mappedPath) {
    // QSize() is -1 x -1, which no scaled copy can have, so the two kinds of entry never collide.
    const CacheKey key{mappedPath, QSize()};
    bool found = false;
    QImage image = Cached(key, &found);
    if (found)
        return image;
    ++g_fileReads;
    QImageReader reader(mappedPath);
    image = reader.read();
    Store(key, image);
    return image;
}
} // namespace

QImage CSkinBitmap::Load(const QString& path, int cx, int cy) {
    if (path.isEmpty())
        return QImage();
    const QString mappedPath = CSkin::ResolvePath(path);
    const QImage picture = FilePicture(mappedPath);
    if (picture.isNull())
        return picture;
    // A 40 x 20 picture asked for with cx 80 and cy 0 becomes 80 x 20: each side is chosen
    // separately.
    const QSize size(cx > 0 ? cx : picture.width(), cy > 0 ? cy : picture.height());
    if (size == picture.size())
        return picture;
    const CacheKey key{mappedPath, size};
    bool found = false;
    QImage scaled = Cached(key, &found);
    if (found)
        return scaled;
    scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Store(key, scaled);
    return scaled;
}

void CSkinBitmap::ClearCache() {
    std::lock_guard lock(g_cacheMutex);
    g_cache.clear();
}

int CSkinBitmap::FileReads() { return g_fileReads; }

/*
 * Drives the shared table of libvlc entry points through load, reload and unload, and checks that
 * a player is disabled when nothing is bound. The stored library path, the binding and the program
 * folder path outlive a single test, so the fixture resets the first two and the last test
 * restores the third.
 */
#include "common/ProgramFolder.h"
#include "video/MediaLibrary.h"
#include "video/VLCMediaPlayer.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// Samples three of the slots, so a partial binding shows only if it fills one of these.
bool AllSlotsEmpty() {
    const MediaLibraryEntryPoints& entryPoints = MediaLibrary();
    return !entryPoints.libvlc_new && !entryPoints.libvlc_media_player_play && !entryPoints.libvlc_vlm_release;
}

class MediaLibraryTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so neither a binding nor a path reaches the next test.
    void TearDown() override {
        UnloadMediaLibrary();
        SetMediaLibraryPath(std::string());
    }
    TempProgramFolder m_folder;
};

// Only a library with every entry point is bound; anything else leaves every
// slot empty and the player disabled.
TEST_F(MediaLibraryTest, BindsOnlyACompleteLibrary) {
    m_folder.Write(QStringLiteral("StreamPlay/libvlc.so.5"), "not a library");
    struct Case {
        const char* rule;
        std::string path;
        bool bound;
    };
    // The failing cases get further one by one: no path, no file, a file that is plain text, then
    // a real shared library that lacks the libvlc symbols.
    const Case cases[] = {
        {"an empty path", "", false},
        {"a missing file", m_folder.File(QStringLiteral("StreamPlay/none.so")).toStdString(), false},
        {"a file that is no library", m_folder.File(QStringLiteral("StreamPlay/libvlc.so.5")).toStdString(), false},
        {"a library without the player's entry points", "libm.so.6", false},
        {"the system's media library", kSystemMediaLibrary, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // A held binding would make LoadMediaLibrary return true whatever the path, so each case
        // starts unbound.
        UnloadMediaLibrary();
        SetMediaLibraryPath(c.path);
        EXPECT_EQ(LoadMediaLibrary(), c.bound);
        EXPECT_EQ(IsMediaLibraryLoaded(), c.bound);
        EXPECT_EQ(AllSlotsEmpty(), !c.bound);
        if (!c.bound) {
            TuvikVLCMediaPlayer::VLCMediaPlayer player(c.path);
            EXPECT_FALSE(player.IsEnabled());
            EXPECT_EQ(player.OpenPlayer(nullptr, "http://127.0.0.1:1/x", 200), nullptr);
            EXPECT_FALSE(player.ProbeUrl("http://127.0.0.1:1/x"));
        }
    }
}

// A second load keeps the binding; unloading empties it; the path is stored
// only when it changes.
TEST_F(MediaLibraryTest, LoadsOnceAndUnloadsCompletely) {
    EXPECT_TRUE(SetMediaLibraryPath(kSystemMediaLibrary));
    EXPECT_FALSE(SetMediaLibraryPath(kSystemMediaLibrary));
    ASSERT_TRUE(LoadMediaLibrary());
    const auto first = MediaLibrary().libvlc_new;
    // This path cannot be bound, so a true result with the same libvlc_new shows that the held
    // binding was kept.
    EXPECT_TRUE(SetMediaLibraryPath("libm.so.6"));
    EXPECT_TRUE(LoadMediaLibrary()) << "bound already";
    EXPECT_EQ(MediaLibrary().libvlc_new, first);
    EXPECT_EQ(UnloadMediaLibrary(), 0);
    EXPECT_FALSE(IsMediaLibraryLoaded());
    EXPECT_TRUE(AllSlotsEmpty());
    EXPECT_EQ(UnloadMediaLibrary(), 0) << "nothing held";
}

// The program folder's copy of the library comes first, the system's next.
TEST_F(MediaLibraryTest, PrefersTheProgramFoldersCopy) {
    const QString previous = CProgramFolder::Path();
    CProgramFolder::SetPath(m_folder.Path());
    EXPECT_EQ(TuvikVLCMediaPlayer::VLCMediaPlayer::DefaultLibraryPath(), kSystemMediaLibrary);
    // The file holds no real library: its presence is enough for the path to be chosen.
    m_folder.Write(QStringLiteral("StreamPlay/libvlc.so.5"), "copy");
    EXPECT_EQ(TuvikVLCMediaPlayer::VLCMediaPlayer::DefaultLibraryPath(),
              m_folder.File(QStringLiteral("StreamPlay/libvlc.so.5")).toStdString());
    CProgramFolder::SetPath(previous);
}

} // namespace

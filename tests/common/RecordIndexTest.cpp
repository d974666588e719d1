#include "common/RecordIndex.h"

#include "support/FileSizeLimit.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr int kHeader = CRecordIndex::kHeaderSize;
constexpr int kEntry = CRecordIndex::kEntrySize;

QByteArray Header() {
    const RECORD_INDEX_HEADER header = CRecordIndex::NewHeader();
    return QByteArray(reinterpret_cast<const char*>(&header), kHeader);
}

QByteArray Entry(const char* name) {
    const RECORD_INDEX_ENTRY entry = CRecordIndex::NewEntry(QString::fromLatin1(name), {}, "gate", 0, 1, 100, 200);
    return QByteArray(reinterpret_cast<const char*>(&entry), kEntry);
}

// An append finds the index as it is: a damaged or cut header sets the file
// aside and begins a new one (later recordings stay findable), a part of an
// entry at the end is cut off, so every entry lies on its place.
TEST(RecordIndex, AppendChecksHeaderAndAlignmentFirst) {
    QByteArray foreign = Header() + Entry("old.mp4");
    foreign[0] = 'X';
    const struct {
        const char* what;
        bool exists;
        QByteArray before;
        int64_t offset;
        QByteArray keptAside; // empty: nothing kept aside
    } cases[] = {
        {"missing", false, {}, kHeader, {}},
        {"empty", true, {}, kHeader, {}},
        {"one entry", true, Header() + Entry("a.mp4"), kHeader + kEntry, {}},
        {"part of an entry at the end", true, Header() + Entry("a.mp4") + Entry("b.mp4").left(300),
         kHeader + kEntry, {}},
        {"cut inside the header", true, Header().left(500), kHeader, Header().left(500)},
        {"foreign magic", true, foreign, kHeader, foreign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder folder;
        if (c.exists)
            folder.Write("indexrec", c.before);
        EXPECT_EQ(CRecordIndex::Append(folder.File("indexrec"), CRecordIndex::NewEntry("new.mp4", {}, "gate", 0, 1,
                                                                                      100, 200)),
                  c.offset);
        const QByteArray after = folder.Read("indexrec");
        ASSERT_EQ(after.size(), c.offset + kEntry);
        EXPECT_EQ(after.left(kHeader), Header());
        EXPECT_EQ(after.mid(c.offset), Entry("new.mp4"));
        EXPECT_EQ(folder.Read("indexrec.bad"), c.keptAside);
    }
}

// An append that cannot be written leaves no part of the entry behind.
TEST(RecordIndex, FailedAppendLeavesNoPartOfTheEntry) {
    TempProgramFolder folder;
    const QByteArray before = Header() + Entry("a.mp4");
    folder.Write("indexrec", before);
    {
        const FileSizeLimit full(before.size() + 100);
        EXPECT_EQ(CRecordIndex::Append(folder.File("indexrec"), CRecordIndex::NewEntry("b.mp4", {}, "gate", 0, 1, 1,
                                                                                      2)),
                  -1);
    }
    EXPECT_EQ(folder.Read("indexrec"), before);
}

} // namespace

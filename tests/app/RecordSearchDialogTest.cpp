/*
 * Drives the video search dialog against real index files and recordings written to a temporary
 * program folder. The fixture lays out one day of entries for two servers, then hands the dialog
 * services that send a local search to CRecordSearch on that folder and collect message numbers in
 * a list. The tests fill the fields, click the dialog's buttons and read back the result index,
 * the visible rows and the messages. The expected counts, row numbers and sizes follow from the
 * entries made in SetUp, so a change there shifts them.
 */
#include "app/records/DlgVideoSearch.h"
#include "common/CurrentUser.h"
#include "common/ProgramFolder.h"
#include "common/RecordIndex.h"
#include "common/RecordNames.h"
#include "controls/DialogControls.h"
#include "storage/RecordSearch.h"
#include "support/TempProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The record search dialog on the local disks: the combo values, the time
// range and the server name choose what the search lists; the results go
// a page of 20 at a time, sorted by a column.

namespace {

using DialogControls::Find;

// One fixed day names the folders, dates the entries and fills the dialog's date fields, so the
// three agree whatever day the tests run.
const QDate kDay(2024, 3, 5);

// Local time, so that the seconds match the clock hours typed into the dialog's time fields.
int64_t At(int hour, int minute) {
    return QDateTime(kDay, QTime(hour, minute), Qt::LocalTime).toSecsSinceEpoch();
}

class RecordSearchDialog : public ::testing::Test {
protected:
    void SetUp() override {
        CProgramFolder::SetPath(m_folder.Path());
        // Gate: recordings of channels 1 and 2 with several reasons, an open
        // one, an ASF, a picture; Hall: 45 recordings.
        AddFile("Gate", "TF01", "indexrec", "g1.mp4", 0, 1, At(9, 0), At(9, 10), 1000);
        // The one listed recording between 10:00 and 11:00: g1 is over at 09:10, and g3 starts at
        // 11:00 but is left out for its reason.
        AddFile("Gate", "TF01", "indexrec", "g2.mp4", 0, 4, At(10, 0), At(10, 5), 2000);
        // Reason 256 is found by trigger entry 8 and left out by entry 0, so Gate's plain MP4
        // search counts 2 (g1 and g2).
        AddFile("Gate", "TF01", "indexrec", "g3.mp4", 1, 256, At(11, 0), At(11, 5), 3000);
        // An end of 0 marks the recording as still open, and the search leaves it out.
        AddFile("Gate", "TF01", "indexrec", "g4.mp4", 1, 8, At(12, 0), 0, 4000);
        // The ASF shares the index of the MP4 files; only the file type chosen in the dialog tells
        // them apart.
        AddFile("Gate", "TF01", "indexrec", "g5.asf", 1, 8, At(13, 0), At(13, 5), 5000);
        // Pictures have an index of their own, and their start and end are the same moment.
        AddFile("Gate", "TF01", "indexjpeg", "g6.jpg", 0, 0, At(14, 0), At(14, 0), 600);
        // Sizes run from 100 to 144 without a duplicate, so a sort by size has exactly one
        // possible first record in either direction.
        for (int n = 0; n < 45; ++n)
            AddFile("Hall", "TF02", "indexrec", QStringLiteral("h%1.mp4").arg(n), n % 4, 2, At(15, n),
                    At(15, n) + 30, 100 + n);
        // The rights are global, so the old value is kept for TearDown to put back.
        m_rights = g_CurUser.rights[10];
        g_CurUser.rights[10] = 1;
    }
    void TearDown() override { g_CurUser.rights[10] = m_rights; }

    // Adds an index entry and then a file of the given length. The entry is given no size, so the
    // length of the file is what a sort by size goes by.
    void AddFile(const QString& server, const QString& deviceText, const char* index, const QString& name,
                 int channel, int reasons, int64_t start, int64_t end, int bytes) {
        // The folder name is built from the day, the device text and the server name; the lookup
        // in Services must return the same device text or the search misses the folder.
        const QString folder = m_folder.File(QStringLiteral("disk/") + CRecordNames::DayFolder(kDay) + '/' +
                                             CRecordNames::ServerFolder(deviceText, server));
        QDir().mkpath(folder);
        ASSERT_GE(
            CRecordIndex::Append(folder + '/' + index, CRecordIndex::NewEntry(name, QString(), server,
                                                                              channel, reasons, start, end)),
            0);
        QFile file(folder + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    // The search captures its root by value and so outlives this call; the message service writes
    // to the fixture, which has to outlive the dialog.
    CDlgVideoSearch::Services Services() {
        CDlgVideoSearch::Services services;
        const QString root = m_folder.File(QStringLiteral("disk"));
        services.localSearch = [root](const RECORD_SEARCH_COND& cond, const RecordSearchCallback& callback) {
            const auto lookup = [](const QString& name) -> std::optional<QString> {
                if (name == QLatin1String("Gate"))
                    return QStringLiteral("TF01");
                if (name == QLatin1String("Hall"))
                    return QStringLiteral("TF02");
                return std::nullopt;
            };
            CRecordSearch(cond, lookup).Search({root}, callback);
        };
        services.showMessage = [this](unsigned text) { m_messages << text; };
        return services;
    }

    // One search and its expected count. The numbers are combo positions: channel 0 means all of
    // them and channel 2 is the one stored as 1.
    struct Search {
        const char* what;
        const char* server;
        int channel, fileType, trigger;
        bool byTime;
        int fromHour, toHour;
        int records;
    };
    // The file type goes first, because its handler decides whether the trigger can be chosen. For
    // JPEG the trigger is disabled, so the 5 in that row of the table is never set.
    void Set(CDlgVideoSearch& dialog, const Search& s) {
        Find<QLineEdit>(&dialog, CDlgVideoSearch::kServerName)->setText(QString::fromUtf8(s.server));
        Find<QComboBox>(&dialog, CDlgVideoSearch::kChannel)->setCurrentIndex(s.channel);
        Find<QComboBox>(&dialog, CDlgVideoSearch::kFileType)->setCurrentIndex(s.fileType);
        dialog.OnFileTypeChanged();
        if (Find<QComboBox>(&dialog, CDlgVideoSearch::kTrigger)->isEnabled())
            Find<QComboBox>(&dialog, CDlgVideoSearch::kTrigger)->setCurrentIndex(s.trigger);
        Find<QCheckBox>(&dialog, CDlgVideoSearch::kByTime)->setChecked(s.byTime);
        Find<QDateEdit>(&dialog, CDlgVideoSearch::kStartDate)->setDate(kDay);
        Find<QDateEdit>(&dialog, CDlgVideoSearch::kEndDate)->setDate(kDay);
        Find<QTimeEdit>(&dialog, CDlgVideoSearch::kStartTime)->setTime(QTime(s.fromHour, 0));
        Find<QTimeEdit>(&dialog, CDlgVideoSearch::kEndTime)->setTime(QTime(s.toHour, 0));
    }

    TempProgramFolder m_folder;
    QList<unsigned> m_messages;
    int m_rights = 0;
};

} // namespace

// What a local search lists: by server, channel, type, trigger and time.
TEST_F(RecordSearchDialog, LocalSearchChoosesByEveryField) {
    // One dialog serves all the rows, which works because Set writes the fields afresh for each
    // search.
    CDlgVideoSearch dialog(Services());
    const Search searches[] = {
        {"every MP4 of Gate", "Gate", 0, 0, 0, false, 0, 0, 2}, // not the open one, not the network fault
        {"channel 2", "Gate", 2, 0, 0, false, 0, 0, 0},         // a network fault and an open one
        {"network fault", "Gate", 2, 0, 8, false, 0, 0, 1},
        {"motion", "Gate", 0, 0, 3, false, 0, 0, 1},
        {"ASF", "Gate", 0, 1, 0, false, 0, 0, 1},
        {"JPEG, every trigger", "Gate", 0, 3, 5, false, 0, 0, 1},
        {"10:00 to 11:00", "Gate", 0, 0, 0, true, 10, 11, 1},
        {"every server", "", 0, 0, 0, false, 0, 0, 47},
        {"unknown server", "Nobody", 0, 0, 0, false, 0, 0, 0},
    };
    for (const Search& s : searches) {
        Set(dialog, s);
        Find<QPushButton>(&dialog, CDlgVideoSearch::kSearch)->click();
        // The index counts the whole result, the list holds one page: for every server that is 2 +
        // 45 = 47 records but 20 rows.
        EXPECT_EQ(dialog.Index().Count(), s.records) << s.what;
        EXPECT_EQ(dialog.List().topLevelItemCount(), std::min(s.records, 20)) << s.what;
    }
    EXPECT_TRUE(m_messages.isEmpty());

    // An empty range, 10:00 to 10:00, is answered with message 261.
    Set(dialog, {"start equals end", "Gate", 0, 0, 0, true, 10, 10, 0});
    Find<QPushButton>(&dialog, CDlgVideoSearch::kSearch)->click();
    EXPECT_EQ(m_messages, QList<unsigned>({261}));
}

// 45 results make 3 pages; the buttons and the go-to field move between
// them; a column click sorts the whole result and shows its first page.
TEST_F(RecordSearchDialog, PagesAndSort) {
    CDlgVideoSearch dialog(Services());
    Set(dialog, {"Hall", "Hall", 0, 0, 0, false, 0, 0, 45});
    Find<QPushButton>(&dialog, CDlgVideoSearch::kSearch)->click();
    ASSERT_EQ(dialog.Index().Count(), 45);
    auto* pageText = Find<QLabel>(&dialog, CDlgVideoSearch::kPageText);
    const auto button = [&](int id) { return Find<QPushButton>(&dialog, id); };
    EXPECT_FALSE(button(CDlgVideoSearch::kPrevious)->isEnabled());
    EXPECT_TRUE(button(CDlgVideoSearch::kNext)->isEnabled());
    button(CDlgVideoSearch::kLast)->click();
    // 45 records fill pages of 20, 20 and 5. Row numbers run on across pages, so the last page
    // starts at 41.
    EXPECT_EQ(dialog.List().topLevelItemCount(), 5);
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(0), "41");
    EXPECT_FALSE(button(CDlgVideoSearch::kNext)->isEnabled());
    EXPECT_TRUE(pageText->text().contains("3")) << pageText->text().toStdString();
    // The field counts pages from 1 and CurrentPage from 0: typing 2 gives CurrentPage 1, whose
    // first row is 21.
    Find<QLineEdit>(&dialog, CDlgVideoSearch::kPageEdit)->setText("2");
    button(CDlgVideoSearch::kGoto)->click();
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(0), "21");
    Find<QLineEdit>(&dialog, CDlgVideoSearch::kPageEdit)->setText("4");
    button(CDlgVideoSearch::kGoto)->click();
    EXPECT_EQ(dialog.Index().CurrentPage(), 1) << "no page 4";

    dialog.OnColumnClick(3); // size, ascending
    EXPECT_EQ(dialog.Index().CurrentPage(), 0);
    FILE_SEARCH_RECORD first;
    ASSERT_TRUE(dialog.Index().ReadRecord(0, first));
    EXPECT_EQ(first.size, 100);
    dialog.OnColumnClick(3); // the same column again: descending
    ASSERT_TRUE(dialog.Index().ReadRecord(0, first));
    // The largest Hall file, 100 + 44 bytes.
    EXPECT_EQ(first.size, 144);
    dialog.OnColumnClick(0); // the number column does not sort
    ASSERT_TRUE(dialog.Index().ReadRecord(0, first));
    EXPECT_EQ(first.size, 144);
}

// The source rules: the front-end source offers video and JPEG files and
// the buttons by time; a local JPEG search takes every trigger.
TEST_F(RecordSearchDialog, SourceRules) {
    CDlgVideoSearch dialog(Services());
    auto* fileType = Find<QComboBox>(&dialog, CDlgVideoSearch::kFileType);
    auto* byTime = Find<QPushButton>(&dialog, CDlgVideoSearch::kDownloadByTimeButton);
    EXPECT_EQ(fileType->count(), 5);
    EXPECT_FALSE(byTime->isEnabled());
    Find<QRadioButton>(&dialog, CDlgVideoSearch::kFrontEnd)->click();
    // Switching the source refills the file type combo, so an index is only meaningful for the
    // source it was set under. That is why the JPEG choice below comes after the return to local.
    EXPECT_EQ(fileType->count(), 2);
    EXPECT_TRUE(byTime->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(&dialog, CDlgVideoSearch::kAddress)->isEnabled());
    Find<QRadioButton>(&dialog, CDlgVideoSearch::kLocal)->click();
    fileType->setCurrentIndex(RecordSearchForm::kJpeg);
    dialog.OnFileTypeChanged();
    EXPECT_FALSE(Find<QComboBox>(&dialog, CDlgVideoSearch::kTrigger)->isEnabled());
    EXPECT_EQ(Find<QComboBox>(&dialog, CDlgVideoSearch::kTrigger)->currentIndex(), 0);
}

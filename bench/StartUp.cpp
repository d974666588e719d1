// Start-up: the time from starting the zandrel process to its main window
// up after the automatic login with the 16 cells of its first page linked
// (a fresh program folder on the demo site), beside the time from starting an
// empty Qt application to its window shown. Each is the median of several
// starts of this program in the matching child mode; the parent measures
// from the start of the process to the child's "shown" line.
#include "app/services/LocalSockets.h"
#include "app/startup/QuietExitListener.h"
#include "app/startup/ZandrelApp.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "app/mainwindow/ZandrelDlgMessages.h"
#include "common/ProgramFolder.h"
#include "common/StaticInit.h"
#include "emap_ptz/EMapSerialClasses.h"
#include "model/ModelSerialClasses.h"
#include "platform/sim/SimSite.h"
#include "tvwall/TvwallSerialClasses.h"
#include "video/BackVideo.h"
#include "video/VideoChannel.h"
#include "video/VideoWnd.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr int kChildWaitMs = 60000;
// Start to 16 linked cells on a loaded machine while every cell read its own
// copy of each skin picture.
constexpr double kPreviousMs[] = {1000, 1900};

void ReportShown() {
    std::printf("shown\n");
    std::fflush(stdout);
}

int RunEmpty(QApplication& application) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &application, [] {
        ReportShown();
        QCoreApplication::quit();
    });
    return application.exec();
}

// True when the first 16 cells show linked channels.
bool SixteenCellsLinked(const CZandrelDlg& dialog) {
    const CBackVideo* area = dialog.VideoArea();
    for (int cell = 0; cell < 16; ++cell) {
        const CVideoChannel* channel = area->Cell(cell)->Channel();
        if (!channel || channel->LinkState() != 1)
            return false;
    }
    return true;
}

// Hooks the main window once its start-login message arrives: when it is up
// and its 16 cells are linked, report and ask it to end quietly.
class ShownProbe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != CMessageEvent::EventType() ||
            static_cast<CMessageEvent*>(event)->Message() != WM_START_LOGIN)
            return false;
        if (auto* dialog = qobject_cast<CZandrelDlg*>(watched))
            connect(dialog, &CZandrelDlg::broughtToFront, dialog, [dialog] {
                auto* poll = new QTimer(dialog);
                connect(poll, &QTimer::timeout, dialog, [dialog, poll] {
                    if (!SixteenCellsLinked(*dialog))
                        return;
                    poll->stop();
                    ReportShown();
                    QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
                });
                poll->start(5);
            });
        return false;
    }
};

int RunZandrel(QApplication& application, const QString& folder) {
    CProgramFolder::SetPath(folder);
    StaticInit::RegisterSerialClasses(kModelSerialClasses);
    StaticInit::RegisterSerialClasses(kEMapSerialClasses);
    StaticInit::RegisterSerialClasses(kTvwallSerialClasses);
    ShownProbe probe;
    application.installEventFilter(&probe);
    {
        CZandrelApp app;
        app.InitInstance();
        app.ExitInstance();
    }
    CSimSite::Instance().Unload();
    return 0;
}

// A fresh program folder: the program's skin, parameters and demo site.
void PrepareFolder(const QString& folder) {
    const QString programFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    QFile::link(programFolder + QStringLiteral("/skin"), folder + QStringLiteral("/skin"));
    QFile::link(programFolder + QStringLiteral("/lang_OstrelClient"), folder + QStringLiteral("/lang_OstrelClient"));
    QFile::copy(programFolder + QStringLiteral("/DefaultParam.ini"), folder + QStringLiteral("/DefaultParam.ini"));
    QFile::copy(programFolder + QStringLiteral("/demo-site.ini"), folder + QStringLiteral("/site.ini"));
    qputenv("QV_SITE_FILE", (folder + QStringLiteral("/site.ini")).toUtf8());
}

// Milliseconds from starting the child to its "shown" line; -1 on failure.
double TimeChild(const QStringList& arguments) {
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QByteArray output;
    while (!output.contains("shown") && child.waitForReadyRead(kChildWaitMs))
        output += child.readAllStandardOutput();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    child.waitForFinished(kChildWaitMs);
    return output.contains("shown") ? elapsed : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MedianStart(const std::function<QStringList()>& arguments) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run)
        times.push_back(TimeChild(arguments()));
    return Median(times);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("--empty"))
        return RunEmpty(application);
    if (arguments.value(1) == QLatin1String("--zandrel"))
        return RunZandrel(application, arguments.value(2));

    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    const double empty = MedianStart([] { return QStringList{QStringLiteral("--empty")}; });
    const double zandrel = MedianStart([&folders] {
        folders.push_back(std::make_unique<QTemporaryDir>());
        PrepareFolder(folders.back()->path());
        return QStringList{QStringLiteral("--zandrel"), folders.back()->path()};
    });
    std::printf("process start to window shown, median of %d starts:\n", kRuns);
    std::printf("  empty Qt application            %8.1f ms\n", empty);
    std::printf("  zandrel, 16 cells linked        %8.1f ms (%.1fx)\n", zandrel, zandrel / empty);
    std::printf("  previous figure, skin pictures read per cell: %.0f-%.0f ms\n", kPreviousMs[0], kPreviousMs[1]);
    return 0;
}

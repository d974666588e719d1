// brindleview: plays a recording of this system, a local file or, with the
// remote parameters, one fetched through the player SDK.

#include "platform/quistal/Quistal.h"
#include "platform/quistal/QuistalSim.h"
#include "platform/ravelink/RavelinkRecordingFile.h"
#include "player/PlayerArgs.h"
#include "player/PlayerWindow.h"
#include "player/RemoteFetch.h"
#include "storage/FileSearchService.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const PlayerArgs args = PlayerArgs::Parse(app.arguments().mid(1));
    if (args.kind == PlayerArgs::kInvalid) {
        QMessageBox::warning(nullptr, QStringLiteral("brindleview"), QStringLiteral("brindleview <file>"));
        return 2;
    }
    QString path = args.path;
    if (args.kind != PlayerArgs::kLocal) {
        QUISTAL_Initialize(0);
        QuistalSim::SetStoreSearch(CFileSearchService::SearchStore);
        path = RemoteFetch::Fetch(args);
    }
    CRavelinkRecordingFile file;
    const bool opened = !path.isEmpty() && file.Open(path);
    if (args.kind != PlayerArgs::kLocal) {
        QUISTAL_Cleanup();
        // The copy stays readable through the open file until the player ends.
        if (!path.isEmpty())
            QFile::remove(path);
    }
    if (!opened) {
        QMessageBox::warning(nullptr, QStringLiteral("brindleview"),
                             QStringLiteral("无法打开文件: %1").arg(args.path));
        return 1;
    }
    CPlayerWindow window(file);
    window.setWindowTitle(
        args.kind == PlayerArgs::kLocal ? args.path : QStringLiteral("%1 - %2").arg(args.server, args.path));
    window.resize(720, 560);
    window.show();
    window.Play();
    return app.exec();
}

/*
 * Builds the shared pieces the wall tests run on: a small device tree, a decoder filled through
 * the connect dialog, and a system log on disk. The tree and the log each publish a raw pointer to
 * a process-wide place in their constructor and clear it in their destructor, so an instance must
 * outlive the code that uses that pointer. Both clear to null rather than restoring an earlier
 * value, so two instances of one kind must not overlap.
 */
#include "WallFixture.h"

#include "model/IVideoChannel.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "controls/LangMessageBox.h"
#include "common/SysLogContext.h"
#include "common/SysLogWriter.h"
#include "tvwall/DlgDecoderCntTip.h"

#include <QDir>
#include <QDirIterator>

namespace {

class FixedChannel : public IVideoChannel {
public:
    explicit FixedChannel(int state) : m_state(state) {}
    void OpenChannel(bool, bool) override {}
    void ClearAlarm() override {}
    void SetLocalRecord(bool, int, bool) override {}
    void EnableAudio(bool) override {}
    int LinkState() const override { return m_state; }

private:
    int m_state;
};

} // namespace

WallTree::WallTree(int linkState)
{
    CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    auto server = std::make_unique<CTermServer>();
    server->m_nId = 7;
    server->m_strName = QStringLiteral("Gate");
    server->m_strAddress = QStringLiteral("10.1.0.5");
    server->m_wPort = 5050;
    server->m_strUser = QStringLiteral("admin");
    server->m_strPassword = QStringLiteral("secret");
    server->m_pParent = group;
    // The group's list owns the server; m_gate only points at it, and the cameras below take the
    // same pointer as their parent.
    m_gate = group->m_listServers.emplace_back(std::move(server)).get();
    for (int channel : {0, 1}) {
        auto camera = std::make_unique<CTermCamera>();
        camera->m_nChannel = channel;
        camera->m_strName = channel == 0 ? QStringLiteral("Door") : QStringLiteral("Yard");
        camera->m_pServer = m_gate;
        camera->m_pChannel = std::make_unique<FixedChannel>(linkState);
        m_gate->m_listCameras.push_back(std::move(camera));
    }
    CRecGroup::SetProcessTree(&m_tree);
}

WallTree::~WallTree()
{
    // The body runs before m_tree is destroyed, so the process tree never points at a dead object.
    CRecGroup::SetProcessTree(nullptr);
}

std::unique_ptr<CTermDecoder> ReadSiteDecoder(const char* address)
{
    auto decoder = std::make_unique<CTermDecoder>();
    decoder->m_strAddress = QString::fromLatin1(address);
    decoder->m_strUser = QStringLiteral("admin");
    decoder->m_strPassword = QStringLiteral("dec");
    CDlgDecoderCntTip tip;
    tip.SetDecoder(decoder.get());
    // EXPECT rather than ASSERT, since a fatal assertion cannot return from a non-void function;
    // the decoder is returned even if the dialog fails.
    EXPECT_EQ(tip.DoModal(), IDOK);
    return decoder;
}

class WallSysLog::Context : public ISysLogContext {
public:
    int LogSizeMb() const override { return 10; }
    QString OperatorName() const override { return QStringLiteral("op"); }
};

WallSysLog::WallSysLog(TempProgramFolder& folder)
    : m_context(std::make_unique<Context>()), m_writer(std::make_unique<CSysLogWriter>(*m_context))
{
    QDir().mkpath(folder.File(QStringLiteral("logs")));
    m_writer->SetLogFolder(folder.File(QStringLiteral("logs")));
    g_pSysLog = m_writer.get();
}

WallSysLog::~WallSysLog()
{
    g_pSysLog = nullptr;
}

QByteArray WallSysLog::Bytes() const
{
    QByteArray bytes;
    // Subfolders are not searched, and a file that cannot be opened adds nothing.
    QDirIterator files(m_writer->LocalFolder(), {QStringLiteral("*.log")}, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}

#include "DecoderSimFixture.h"

#include "common/Lang.h"
#include "tvwall/DecoderUpload.h"

#include <QThread>

namespace {

class DecoderUploadTest : public DecoderSimTest {
protected:
    DecoderUploadTest() { Address(m_decoder, "10.1.0.50"); }
    // Polls until the job ends (each poll a tenth of the real second).
    static CDecoderUpload::Outcome Finish(CDecoderUpload& upload) {
        for (int i = 0; i < 100; ++i) {
            if (std::optional<CDecoderUpload::Outcome> outcome = upload.Poll())
                return *outcome;
            QThread::msleep(20);
        }
        ADD_FAILURE() << "the upload never ended";
        return {};
    }
    CTermDecoder m_decoder;
};

// A file is checked before anything is sent.
TEST_F(DecoderUploadTest, FileChecks)
{
    m_folder.Write(QStringLiteral("empty.itm"), QByteArray());
    const CDecoderUpload::FileTexts texts{663, 664, 665};
    EXPECT_EQ(CDecoderUpload::CheckFile(QString(), texts), 663u);
    EXPECT_EQ(CDecoderUpload::CheckFile(m_folder.File(QStringLiteral("none.itm")), texts), 664u);
    EXPECT_EQ(CDecoderUpload::CheckFile(m_folder.File(QStringLiteral("empty.itm")), texts), 665u);
}

// Firmware: success, the decoder's failure, a job that never answers (given
// up at its time-out) and one the operator gives up.
TEST_F(DecoderUploadTest, FirmwareOutcomes)
{
    m_folder.Write(QStringLiteral("new.itm"), QByteArray("firmware"));
    const QString file = m_folder.File(QStringLiteral("new.itm"));
    struct Case {
        int uploadTime;
        int result;
        bool timedOut;
    } cases[] = {{50, 0, false}, {50, 7, false}, {-1, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Sim("WallA")->SetUploadTime(c.uploadTime);
        Sim("WallA")->SetUploadResult(c.result == -1 ? 0 : c.result);
        CDecoderUpload upload(CDecoderUpload::Kind::Firmware);
        upload.SetTimeoutPolls(10);
        ASSERT_TRUE(upload.Start(m_decoder, file));
        EXPECT_TRUE(upload.Running());
        const CDecoderUpload::Outcome outcome = Finish(upload);
        EXPECT_EQ(outcome.bTimedOut, c.timedOut);
        if (!c.timedOut) {
            EXPECT_EQ(outcome.nResult, c.result);
        }
        EXPECT_FALSE(upload.Running());
    }

    // A job given up ends later; the next one is not taken for it.
    Sim("WallA")->SetUploadResult(0);
    Sim("WallA")->SetUploadTime(100);
    CDecoderUpload upload(CDecoderUpload::Kind::Firmware);
    ASSERT_TRUE(upload.Start(m_decoder, file));
    upload.Cancel();
    EXPECT_FALSE(upload.Running());
    EXPECT_FALSE(upload.Poll());
    Sim("WallA")->SetUploadTime(400);
    ASSERT_TRUE(upload.Start(m_decoder, file));
    QThread::msleep(200); // the first job has ended and set the event
    EXPECT_FALSE(upload.Poll());
    EXPECT_EQ(Finish(upload).nResult, 0);
}

// Loop files: the decoder's verdict names the refused line.
TEST_F(DecoderUploadTest, LoopFileVerdicts)
{
    m_folder.Write(QStringLiteral("loop.ini"),
                   "0,Gate->Door,10.1.0.5,5050,admin,secret,0,10\r\n\r\nbroken line\r\n");
    CDecoderUpload upload(CDecoderUpload::Kind::LoopFile);
    ASSERT_TRUE(upload.Start(m_decoder, m_folder.File(QStringLiteral("loop.ini")), 1));
    const CDecoderUpload::Outcome outcome = Finish(upload);
    EXPECT_EQ(outcome.nErrorLine, 3);
    EXPECT_EQ(CDecoderUpload::LoopFileResultText(outcome), FormatLangString(686, 3, outcome.nResult - 1000));

    struct Case {
        CDecoderUpload::Outcome outcome;
        QString text;
    } cases[] = {
        {{false, 800, 12}, FormatLangString(681, 12, -200)},
        {{false, 894, 1}, FormatLangString(680, 1, -106)},
        {{false, 0, 0}, GetLangString(679)},
        {{true, -1, 0}, GetLangString(666)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDecoderUpload::LoopFileResultText(c.outcome), c.text) << c.outcome.nResult;
    EXPECT_TRUE(CDecoderUpload::LoopFileResultText({false, 800, 12}).contains(QStringLiteral("错误号:-200")));
}

} // namespace

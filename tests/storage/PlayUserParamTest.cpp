#include "storage/PlayUserParam.h"

#include "support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

// The last login survives a write and read; the password never stands in
// the file in the clear and the file is the owner's only; a plain password
// of an older file is read and replaced at the next write.
TEST(PlayUserParam, KeepsTheLoginWithAProtectedPassword) {
    TempProgramFolder folder;
    const QString path = folder.File(QStringLiteral("PlayUsrParam.ini"));
    const PlayUserParam defaults = PlayUserParam::Read(path);
    EXPECT_EQ(defaults.user, "613027");
    EXPECT_EQ(defaults.port, 3000);

    folder.Write(QStringLiteral("PlayUsrParam.ini"),
                 "[USERINFO]\r\nADDRESS=10.0.0.7\r\nUSERNAME=op\r\nPSW=plain secret\r\nPORT=3100\r\n");
    PlayUserParam param = PlayUserParam::Read(path);
    EXPECT_EQ(param.address, "10.0.0.7");
    EXPECT_EQ(param.password, "plain secret");
    EXPECT_EQ(param.port, 3100);

    param.password = QStringLiteral("s3cr\u00e9t");
    ASSERT_TRUE(param.Write(path));
    const QByteArray bytes = folder.Read(QStringLiteral("PlayUsrParam.ini"));
    EXPECT_FALSE(bytes.contains("s3cr")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("plain")) << bytes.constData();
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFile::permissions(path) & others);
    const PlayUserParam again = PlayUserParam::Read(path);
    EXPECT_EQ(again.password, param.password);
    EXPECT_EQ(again.address, "10.0.0.7");
}

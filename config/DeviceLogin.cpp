/*
 * Reads the starting user and password from the ini file anew at each call; a missing key falls
 * back to the default independently of the other.
 */
#include "config/DeviceLogin.h"

#include "common/IniSnapshot.h"
#include "common/ProgramFolder.h"

DEVICE_LOGIN DEVICE_LOGIN::Read()
{
    static const QString kDefault = QStringLiteral("613027");
    const CIniSnapshot ini(CProgramFolder::File(QStringLiteral("DefaultParam.ini")));
    const QString section = QStringLiteral("DEVICELOGIN");
    return {ini.GetString(section, QStringLiteral("USER"), kDefault),
            ini.GetString(section, QStringLiteral("PASSWORD"), kDefault)};
}

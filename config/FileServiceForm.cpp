/*
 * Moves the file service settings between CSysParam and a form of editable texts. ApplyTo
 * validates through Check, writes the fields, and reports a change by comparing the settings
 * loaded before and after. Warning stands apart from Check, so an empty user name is pointed out
 * but does not block storing.
 */
#include "config/FileServiceForm.h"

#include "model/SysParam.h"

FileServiceForm FileServiceForm::Load(const CSysParam& params)
{
    FileServiceForm form;
    form.enabled = params.FILESERVERENABLE != 0;
    form.strPort = QString::number(params.FILESERVERPORT);
    form.strUser = params.FILESERVERUSER;
    form.strPassword = params.FILESERVERPASS;
    form.strSpeed = QString::number(params.FILESERVERSPEED);
    return form;
}

std::optional<FIELD_ERROR> FileServiceForm::Check() const
{
    if (auto error = DialogField::CheckInt(strPort, 1, 65535, kPortEdit))
        return error;
    if (auto error = DialogField::CheckLength(strUser, kMaxText, kUserEdit))
        return error;
    if (auto error = DialogField::CheckLength(strPassword, kMaxText, kPasswordEdit))
        return error;
    return DialogField::CheckInt(strSpeed, 0, 65536, kSpeedEdit);
}

std::optional<FIELD_ERROR> FileServiceForm::ApplyTo(CSysParam& params, bool* changed) const
{
    if (auto error = Check())
        return error;
    // Must be taken before the first write, or both sides of the comparison would show the new
    // values.
    const FileServiceForm before = Load(params);
    params.FILESERVERENABLE = enabled;
    params.FILESERVERPORT = *DialogField::ParseInt(strPort);
    params.FILESERVERUSER = strUser;
    params.FILESERVERPASS = strPassword;
    params.FILESERVERSPEED = *DialogField::ParseInt(strSpeed);
    // Compares what params holds, not the typed texts, so a number typed differently but equal to
    // the stored one is no change.
    if (changed)
        *changed = !(before == Load(params));
    return std::nullopt;
}

QString FileServiceForm::Warning() const
{
    if (enabled && strUser.isEmpty())
        return QStringLiteral("远程文件服务的用户名为空,任何用户都不能登录!");
    return QString();
}

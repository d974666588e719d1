/*
 * Moves a page of settings between the stored parameters and editable text and flags, and carries
 * out the page's two actions, setting server clocks and starting a program. ApplyTo runs Check
 * before its first write, so a rejected form leaves the parameters as they were. The clock sync
 * walks the group tree through two callbacks, one that tests a server and one that sets its clock.
 * A single result is filled by reference through the whole recursion and can then be turned into
 * text by SyncMessage.
 */
#include "config/OtherForm.h"

#include "common/Lang.h"
#include "common/PathMapper.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermData.h"
#include "model/TermServer.h"

#include <QProcess>
#include <climits>

namespace {
// Works depth first and adds to the caller's result, so counts and names from nested groups end up
// in one total.
void SyncGroup(const CTermData& group, const QDateTime& time, const OtherForm::ServerTest& connected,
               const OtherForm::ClockSetter& setClock, OtherForm::SYNC_RESULT& result)
{
    for (const auto& sub : group.m_listGroups)
        SyncGroup(*sub, time, connected, setClock, result);
    for (const auto& server : group.m_listServers) {
        // Skipped before the count, so an unconnected server appears neither in the total nor
        // among the failures.
        if (!connected(*server))
            continue;
        ++result.servers;
        if (!setClock(*server, time))
            result.failed << server->m_strName;
    }
}
} // namespace

OtherForm OtherForm::Load(const CSysParam& params)
{
    OtherForm form;
    form.syncOnLink = params.TIMESYNCONLINK != 0;
    form.periodic = params.TIMESYNC != 0;
    form.strHours = QString::number(params.TIMESYNCHOURS);
    form.strProgram = params.RUNPROGRAMPATH;
    return form;
}

std::optional<FIELD_ERROR> OtherForm::Check() const { return DialogField::CheckInt(strHours, 0, INT_MAX, kHoursEdit); }

std::optional<FIELD_ERROR> OtherForm::ApplyTo(CSysParam& params) const
{
    if (auto error = Check())
        return error;
    params.TIMESYNCONLINK = syncOnLink;
    params.TIMESYNC = periodic;
    // The dereference relies on Check having just accepted this same text as an integer.
    params.TIMESYNCHOURS = *DialogField::ParseInt(strHours);
    params.RUNPROGRAMPATH = strProgram;
    return std::nullopt;
}

std::optional<QDateTime> OtherForm::PickedTime(const QDate& date, const QTime& time)
{
    const QDateTime picked(date, time);
    if (!date.isValid() || !time.isValid() || !picked.isValid())
        return std::nullopt;
    return picked;
}

OtherForm::SYNC_RESULT OtherForm::SyncTree(const CRecGroup& tree, const QDateTime& time, const ServerTest& connected,
                                           const ClockSetter& setClock)
{
    SYNC_RESULT result;
    for (const auto& group : tree.m_listGroups)
        SyncGroup(*group, time, connected, setClock, result);
    return result;
}

QString OtherForm::SyncMessage(const SYNC_RESULT& result)
{
    QString message = GetLangString(kSyncDoneText);
    // With 5 servers tried and 2 refusing, the added line starts with 2/5. The names are
    // substituted last, so a name containing %1 is not taken for a placeholder.
    if (!result.failed.isEmpty())
        message += QStringLiteral("\n%1/%2 失败: %3")
                       .arg(result.failed.size())
                       .arg(result.servers)
                       .arg(result.failed.join(QStringLiteral(", ")));
    return message;
}

bool OtherForm::RunProgram(const QString& commandLine)
{
    QStringList parts = QProcess::splitCommand(commandLine);
    // A blank command line splits into no parts, and takeFirst needs at least one.
    if (parts.isEmpty())
        return false;
    QString program = parts.takeFirst();
    // Only a program such as C:\tool.exe, with a colon as its second character, is mapped. The
    // size test guards the index, and the arguments are passed on unmapped.
    if (program.size() > 1 && program[1] == QLatin1Char(':'))
        program = CPathMapper::ToLocal(program);
    return QProcess::startDetached(program, parts);
}

/*
 * Loads a channel's loop entries into rows, lets them be edited in memory, and replaces the
 * device's list with them. Add, Remove and the two moves touch only the rows; Write is the one
 * method here that changes the device. While a row is edited its dwell time lives in the text, and
 * the number inside the entry is brought up to date only in the copy that Write sends.
 */
#include "tvwall/DecoderLoopForm.h"

#include "common/TextCodec.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"

#include <algorithm>

std::optional<DecoderLoopForm> DecoderLoopForm::Read(int handle, int channel)
{
    DECODER_LOOP_ENTRY scratch{};
    // Entry 0 is requested only for the return value, which is the entry count, or negative on
    // failure; the scratch entry is thrown away.
    const int count = MarrowelGetLoopEntry(handle, 0, &scratch, channel, 0);
    if (count < 0)
        return std::nullopt;
    DecoderLoopForm form;
    form.nChannel = channel;
    for (int i = 0; i < count; ++i) {
        Row row;
        if (MarrowelGetLoopEntry(handle, i, &row.entry, channel, 0) < 0)
            break;
        row.strDwell = QString::number(row.entry.nDwellSeconds);
        form.rows.push_back(row);
    }
    return form;
}

DECODER_LOOP_ENTRY DecoderLoopForm::EntryFor(const CTermCamera& camera, int channel)
{
    DECODER_LOOP_ENTRY entry{};
    const CTermServer* server = camera.m_pServer;
    const QString serverName = server ? server->m_strName : QString();
    // A camera without a server still gets an entry: its text starts with "->" and the server
    // fields stay zero.
    TextCodec::EncodeFixed(serverName + QStringLiteral("->") + camera.m_strName, entry.szDisplayText,
                           int(sizeof entry.szDisplayText));
    if (server) {
        TextCodec::EncodeFixed(server->m_strAddress, entry.szServerAddress, int(sizeof entry.szServerAddress));
        entry.wServerPort = server->m_wPort;
        TextCodec::EncodeFixed(server->m_strUser, entry.szUser, int(sizeof entry.szUser));
        TextCodec::EncodeFixed(server->m_strPassword, entry.szPassword, int(sizeof entry.szPassword));
    }
    entry.byDecoderChannel = uint8_t(channel);
    entry.byCameraChannel = uint8_t(camera.m_nChannel);
    entry.wThree = 3;
    entry.nDwellSeconds = kMinDwell;
    return entry;
}

QString DecoderLoopForm::FilterDwell(const QString& text)
{
    if (text.isEmpty())
        return text;
    // toInt gives 0 for text that is not a number or overflows, so such text is emptied below.
    // "2000" becomes "1800", "-3" becomes "5" and "007" becomes "7". Values 1 to 4 pass, because a
    // "3" may be the start of "30"; DwellOnLeave raises them later.
    const int value = text.toInt();
    if (value > kMaxDwell)
        return QString::number(kMaxDwell);
    if (value < 0)
        return QString::number(kMinDwell);
    return value == 0 ? QString() : QString::number(value);
}

QString DecoderLoopForm::DwellOnLeave(const QString& text)
{
    return text.toInt() < kMinDwell ? QString::number(kMinDwell) : text;
}

void DecoderLoopForm::Add(const CTermCamera& camera)
{
    rows.push_back({EntryFor(camera, nChannel), QString::number(kMinDwell)});
}

void DecoderLoopForm::Remove(std::vector<int> rowIndexes)
{
    // Going from the highest index down keeps the remaining indexes right after each erase.
    // Duplicates must go first, or {3, 3} would also remove the row that moved into place 3.
    std::sort(rowIndexes.rbegin(), rowIndexes.rend());
    rowIndexes.erase(std::unique(rowIndexes.begin(), rowIndexes.end()), rowIndexes.end());
    for (int row : rowIndexes)
        if (row >= 0 && row < int(rows.size()))
            rows.erase(rows.begin() + row);
}

int DecoderLoopForm::MoveUp(int row)
{
    if (row <= 0 || row >= int(rows.size()))
        return row;
    std::swap(rows[size_t(row)], rows[size_t(row - 1)]);
    return row - 1;
}

int DecoderLoopForm::MoveDown(int row)
{
    if (row < 0 || row + 1 >= int(rows.size()))
        return row;
    std::swap(rows[size_t(row)], rows[size_t(row + 1)]);
    return row + 1;
}

unsigned DecoderLoopForm::Write(int handle)
{
    DECODER_LOOP_ENTRY scratch{};
    const int count = MarrowelGetLoopEntry(handle, 0, &scratch, nChannel, 0);
    if (count < 0)
        return kReadFailed;
    bool failed = false;
    // Deleting from the last entry down means a removal cannot shift the index of an entry still
    // to be deleted.
    for (int i = count - 1; i >= 0; --i)
        failed |= MarrowelDeleteLoopEntry(handle, i, nChannel, 0) == 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        DECODER_LOOP_ENTRY entry = rows[i].entry;
        entry.nDwellSeconds = rows[i].strDwell.toInt();
        // Here 0 means failure, unlike the negative result of the read. The |= does not
        // short-circuit, so the call is made even after an earlier failure.
        failed |= MarrowelSetLoopEntry(handle, int(i), &entry, nChannel, 0) == 0;
    }
    return failed ? kWriteFailed : 0;
}

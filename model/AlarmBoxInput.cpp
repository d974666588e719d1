/*
 * Moves one alarm-box input between memory and its fixed-size record, with one sequence of calls
 * for both storing and loading.
 */
#include "model/AlarmBoxInput.h"

#include "common/TextCodec.h"
#include "model/TreeArchiveFormat.h"

#include <cstring>

void ALARMBOX_INPUT::Serialize(CArchive& ar)
{
    char name[kNameBytes];
    if (ar.IsStoring())
        TextCodec::EncodeFixed(strName, name, kNameBytes);
    TransferRaw(ar, name, kNameBytes);
    // strnlen stops at 40, so a name that fills the field without a zero byte is still read within
    // it.
    if (ar.IsLoading())
        strName = SharedText(QByteArrayView(name, qsizetype(strnlen(name, kNameBytes))));
    Transfer(ar, nHoldSecs, bReport);
    TransferRaw(ar, byOutput, sizeof byOutput);
    TransferRaw(ar, byCamera, sizeof byCamera);
    SCHEDULE_ENTRY* entries[kWeekScheduleEntries];
    for (int entry = 0; entry < kWeekScheduleEntries; ++entry)
        entries[entry] = &arming[entry];
    TransferEntries(ar, entries);
    TransferRaw(ar, byReserved, kReservedBytes);
}

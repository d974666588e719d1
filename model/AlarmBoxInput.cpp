#include "model/AlarmBoxInput.h"

#include "common/TextCodec.h"
#include "model/TreeArchiveFormat.h"

void ALARMBOX_INPUT::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const QByteArray name = TextCodec::EncodeFixed(strName, kNameBytes);
        ar.Write(name.constData(), kNameBytes);
    } else {
        const QByteArray name = ar.ReadBytes(kNameBytes);
        strName = TextCodec::DecodeField(name.constData(), kNameBytes);
    }
    Transfer(ar, nHoldSecs);
    Transfer(ar, bReport);
    Transfer(ar, byOutput);
    Transfer(ar, byCamera);
    for (SCHEDULE_ENTRY& entry : arming)
        Transfer(ar, entry);
    if (ar.IsStoring())
        ar.Write(byReserved, kReservedBytes);
    else
        ar.Read(byReserved, kReservedBytes);
}

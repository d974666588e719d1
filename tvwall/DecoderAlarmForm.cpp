/*
 * Reads a decoder's alarm linkage and alarm text overlay into an editable form and writes them
 * back. Read tries the newer record format first and falls back to the older one, separately for
 * linkage and overlay; the two flags it sets then steer the row counts and the calls Write makes.
 * The overlay rows are edited as text, checked by CheckFields and put back into the raw record by
 * Write.
 */
#include "tvwall/DecoderAlarmForm.h"

#include "common/Lang.h"
#include "common/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace {

uint8_t* RowOf(DECODER_ALARM_LINKAGE_EX& record, int kind)
{
    DECODER_ALARM_LINKAGE& base = record.base;
    // The order must match Kind, which is the index; the cover row lies outside the base record.
    uint8_t* const rows[] = {base.byInput1, base.byInput2, base.byInput3,  base.byInput4,
                             base.byMotion, base.byVideoLoss, record.byCover};
    return kind >= 0 && kind < DecoderAlarmForm::kKinds ? rows[kind] : nullptr;
}

} // namespace

uint8_t* DecoderAlarmForm::Row(int channel, int kind)
{
    return channel >= 0 && channel < MARROWEL_MAX_CHANNELS ? RowOf(linkage[size_t(channel)], kind) : nullptr;
}

const uint8_t* DecoderAlarmForm::Row(int channel, int kind) const
{
    return const_cast<DecoderAlarmForm*>(this)->Row(channel, kind);
}

DecoderAlarmForm DecoderAlarmForm::Read(int handle, int channels, int columns)
{
    DecoderAlarmForm form;
    form.nChannels = std::clamp(channels, 0, MARROWEL_MAX_CHANNELS);
    form.nColumns = std::clamp(columns, 0, kColumns);
    for (int c = 0; c < form.nChannels; ++c) {
        DECODER_ALARM_LINKAGE_EX& record = form.linkage[size_t(c)];
        if (c == 0)
            form.bNewerLinkage = MarrowelGetAlarmLinkageEx(handle, c, &record) != 0;
        // Channel 0 was already read by the format probe, so a successful probe counts as its
        // result.
        if (form.bNewerLinkage)
            form.readOk[size_t(c)] = c == 0 || MarrowelGetAlarmLinkageEx(handle, c, &record) != 0;
        else
            form.readOk[size_t(c)] = MarrowelGetAlarmLinkage(handle, &record.base, c) != 0;
        // A failed call may have filled part of the record, so it is cleared.
        if (!form.readOk[size_t(c)])
            record = {};
    }
    form.bNewerOsd = MarrowelGetAlarmOsdEx(handle, 0, &form.osdRecord) != 0;
    if (!form.bNewerOsd) {
        form.osdRecord = {};
        DECODER_ALARM_OSD older{};
        // The older blocks go to the front of the newer record, so the rest of the form works on
        // one layout.
        if (MarrowelGetAlarmOsd(handle, 0, &older))
            std::memcpy(form.osdRecord.blocks, older.blocks, sizeof older.blocks);
    }
    for (int row = 0; row < form.OsdRows(); ++row) {
        const DECODER_OSD_BLOCK& block = form.osdRecord.blocks[row];
        form.osd[size_t(row)] = {TextCodec::DecodeField(block.szText, int(sizeof block.szText)),
                                 QString::number(block.wX), QString::number(block.wY)};
    }
    return form;
}

std::optional<FIELD_ERROR> DecoderAlarmForm::CheckFields() const
{
    constexpr int kFirstX = 1094, kFirstY = 1108, kFirstText = 1087;
    for (int row = 0; row < OsdRows(); ++row) {
        if (auto error = DialogField::CheckInt(osd[size_t(row)].strX, 0, kMaxX, kFirstX + row))
            return error;
        if (auto error = DialogField::CheckInt(osd[size_t(row)].strY, kMinY, kMaxY, kFirstY + row))
            return error;
    }
    // Texts are checked after all positions, so a bad position in the last row is reported before
    // a long text in the first.
    for (int row = 0; row < OsdRows(); ++row)
        if (osd[size_t(row)].strText.size() > kMaxOsdChars)
            return FIELD_ERROR{kFirstText + row, GetLangString(kTextTooLong)};
    return std::nullopt;
}

unsigned DecoderAlarmForm::Write(int handle)
{
    for (int row = 0; row < OsdRows(); ++row) {
        DECODER_OSD_BLOCK& block = osdRecord.blocks[row];
        // Clearing the whole field keeps the tail of a longer earlier text from being sent.
        std::memset(block.szText, 0, sizeof block.szText);
        TextCodec::EncodeFixed(osd[size_t(row)].strText, block.szText, int(sizeof block.szText));
        block.wX = uint16_t(osd[size_t(row)].strX.toInt());
        block.wY = uint16_t(osd[size_t(row)].strY.toInt());
    }
    for (int c = 0; c < nChannels; ++c) {
        // Writing an unread channel would replace the decoder's settings with zeros.
        if (!readOk[size_t(c)])
            continue;
        const DECODER_ALARM_LINKAGE_EX& record = linkage[size_t(c)];
        const int ok = bNewerLinkage ? MarrowelSetAlarmLinkageEx(handle, c, &record)
                                     : MarrowelSetAlarmLinkage(handle, &record.base, c);
        // Stops at the first failure: earlier channels are already written, and the overlay is not
        // sent.
        if (!ok)
            return kLinkageFailed;
    }
    int ok = 0;
    if (bNewerOsd) {
        ok = MarrowelSetAlarmOsdEx(handle, 0, &osdRecord);
    } else {
        DECODER_ALARM_OSD older{};
        std::memcpy(older.blocks, osdRecord.blocks, sizeof older.blocks);
        ok = MarrowelSetAlarmOsd(handle, 0, &older);
    }
    return ok ? kSetDone : kOsdFailed;
}

/*
 * Carries picture, stream and alarm settings between a camera and a form of combo indexes, ticks
 * and texts. The smoothing combos go through the value table kSmoothValues; the other combos store
 * their index directly. FromCamera fills the form, Check tests the number texts, and ApplyTo
 * writes them without testing again.
 */
#include "config/CamMiscParaForm.h"

#include "common/Lang.h"
#include "model/TermCamera.h"

#include <QStringList>
#include <climits>
#include <iterator>

namespace {
// The texts of a combo have consecutive ids: first 594 and count 3 load 594, 595 and 596.
QStringList Texts(unsigned first, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << GetLangString(first + unsigned(i));
    return texts;
}

// Text that is no number gives 0 here, not the stored value, so ApplyTo relies on Check.
int Number(const QString& text) { return DialogField::ParseInt(text).value_or(0); }

void StoreSmooth(int index, int32_t& field)
{
    // Index -1, from a stored value missing in the table, changes nothing, so that value survives
    // an unedited form.
    if (index >= 0 && index < int(std::size(CamMiscParaForm::kSmoothValues)))
        field = CamMiscParaForm::kSmoothValues[index];
}
// A combo left without a selection keeps the stored value.
void StoreChoice(int index, int32_t& field)
{
    if (index >= 0)
        field = index;
}
} // namespace

int CamMiscParaForm::SmoothIndex(int value)
{
    for (int i = 0; i < int(std::size(kSmoothValues)); ++i) {
        if (kSmoothValues[i] == value)
            return i;
    }
    return -1;
}

QStringList CamMiscParaForm::SmoothTexts()
{
    // In the order of kSmoothValues, as the index chosen here is looked up there.
    return {GetLangString(592), QStringLiteral("5"),  QStringLiteral("10"),
            QStringLiteral("20"), QStringLiteral("50"), GetLangString(593)};
}
QStringList CamMiscParaForm::QualityTexts() { return Texts(594, 3); }
QStringList CamMiscParaForm::SwitchTexts() { return Texts(612, 4); }
QStringList CamMiscParaForm::StreamTexts() { return Texts(597, 3); }
QStringList CamMiscParaForm::MotionModeTexts() { return Texts(600, 2); }

QString CamMiscParaForm::SwitchExplanation(int mode)
{
    // Mode 2 gives text 352; -1, a combo without a selection, gives an empty text.
    return mode >= 0 && mode < 4 ? GetLangString(350 + unsigned(mode)) : QString();
}

CamMiscParaForm CamMiscParaForm::FromCamera(const CTermCamera& camera)
{
    CamMiscParaForm form;
    form.playSmooth = SmoothIndex(camera.IMAGESMOOTH);
    form.forwardSmooth = SmoothIndex(camera.TRANSMITSMOOTH);
    form.quality = camera.IMAGEQUALITY;
    form.switchMode = camera.VIDEOPAGECHANGE;
    form.stream = camera.STREAM;
    form.motionMode = camera.VIDEOMOVEALARM;
    form.strNobody = QString::number(camera.NOBODYALARM);
    form.bTimedSnap = camera.TIMEDJPEGCAP != 0;
    form.strSnapInterval = QString::number(camera.TIMEDJPEGCAPTIME);
    form.bSharpen = camera.IMAGESHARP != 0;
    form.strStrength = QString::number(camera.STREN);
    form.bInputTied = camera.SENSORCONTACTVIDEO != 0;
    form.bPreview = camera.PREVIEW != 0;
    form.bAntiTear = camera.PREVENTIMAGESPLIT != 0;
    return form;
}

std::optional<FIELD_ERROR> CamMiscParaForm::Check() const
{
    if (auto error = DialogField::CheckInt(strNobody, 0, kMaxNobody, kNobodyEdit))
        return error;
    if (auto error = DialogField::CheckInt(strStrength, 0, kMaxStrength, kStrengthEdit))
        return error;
    int interval = 0;
    // The interval must be a whole number even with timed snapshots off; the full int range lets 0
    // pass here, and the next test refuses it only when they are on.
    if (auto error = DialogField::CheckInt(strSnapInterval, INT_MIN, INT_MAX, kSnapIntervalEdit, &interval))
        return error;
    if (bTimedSnap && interval < 1)
        return FIELD_ERROR{kSnapIntervalEdit, GetLangString(kSnapIntervalText)};
    return std::nullopt;
}

void CamMiscParaForm::ApplyTo(CTermCamera& camera) const
{
    StoreSmooth(playSmooth, camera.IMAGESMOOTH);
    StoreSmooth(forwardSmooth, camera.TRANSMITSMOOTH);
    StoreChoice(quality, camera.IMAGEQUALITY);
    StoreChoice(switchMode, camera.VIDEOPAGECHANGE);
    StoreChoice(stream, camera.STREAM);
    StoreChoice(motionMode, camera.VIDEOMOVEALARM);
    camera.NOBODYALARM = Number(strNobody);
    camera.TIMEDJPEGCAP = bTimedSnap;
    camera.TIMEDJPEGCAPTIME = Number(strSnapInterval);
    camera.IMAGESHARP = bSharpen;
    camera.STREN = Number(strStrength);
    camera.SENSORCONTACTVIDEO = bInputTied;
    camera.PREVIEW = bPreview;
    camera.PREVENTIMAGESPLIT = bAntiTear;
}

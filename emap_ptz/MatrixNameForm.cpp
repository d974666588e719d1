/*
 * Copies a patrol entry into text fields, validates the texts and writes them back to the camera's
 * list. ApplyTo runs Check itself and changes the list only after the duplicate search, so an
 * error leaves the camera untouched.
 */
#include "emap_ptz/MatrixNameForm.h"

#include "common/Lang.h"
#include "model/TermCamera.h"

MatrixNameForm MatrixNameForm::FromCamera(const CTermCamera* camera, int index)
{
    MatrixNameForm form;
    if (!camera || index < 0 || index >= static_cast<int>(camera->m_arrMatrixPatrol.size()))
        return form;
    const MATRIX_PATROL_ITEM& item = camera->m_arrMatrixPatrol[static_cast<size_t>(index)];
    form.strName = item.strName;
    form.strCamera = QString::number(item.nCamera);
    form.strInterval = QString::number(item.nIntervalSecs);
    return form;
}

std::optional<FIELD_ERROR> MatrixNameForm::Check() const
{
    // The order decides which field is reported when several are wrong: camera number, then name,
    // then interval.
    if (auto error = DialogField::CheckInt(strCamera, 0, kMaxCamera, kCameraEdit))
        return error;
    if (auto error = DialogField::CheckLength(strName, kMaxName, kNameEdit))
        return error;
    return DialogField::CheckInt(strInterval, kMinInterval, kMaxInterval, kIntervalEdit);
}

std::optional<FIELD_ERROR> MatrixNameForm::ApplyTo(CTermCamera& camera, int index) const
{
    if (auto error = Check())
        return error;
    // The dereferences rely on Check having accepted both texts.
    const int number = *DialogField::ParseInt(strCamera);
    const int interval = *DialogField::ParseInt(strInterval);
    std::vector<MATRIX_PATROL_ITEM>& list = camera.m_arrMatrixPatrol;
    for (size_t i = 0; i < list.size(); ++i) {
        // The edited entry is skipped so that it can keep its own number; index -1 matches no
        // entry, so a new one is compared with all.
        if (list[i].nCamera == number && static_cast<int>(i) != index)
            return FIELD_ERROR{kCameraEdit, GetLangString(kDuplicateText)};
    }
    if (index == -1)
        list.push_back({number, strName, interval});
    else if (index >= 0 && index < static_cast<int>(list.size()))
        list[static_cast<size_t>(index)] = {number, strName, interval};
    return std::nullopt;
}

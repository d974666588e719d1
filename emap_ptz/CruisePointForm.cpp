/*
 * Edits a copy of one cruise route's points as text rows. FromRoute fills the rows, Add, Modify,
 * Delete and Pick work on them and on the edits, and ApplyTo writes them back, so the route stays
 * unchanged until then.
 */
#include "emap_ptz/CruisePointForm.h"

#include "model/PtzCruiseRoute.h"

namespace {
QString Number(int value) { return QString::number(value); }
} // namespace

CruisePointForm CruisePointForm::FromRoute(const PTZ_CRUISE_ROUTE& route)
{
    CruisePointForm form;
    for (const PTZ_CRUISE_POINT& point : route.points)
        form.rows.push_back({Number(point.nPreset), point.strName, Number(point.nDwellSecs)});
    return form;
}

std::optional<FIELD_ERROR> CruisePointForm::CheckEdits() const
{
    if (auto error = DialogField::CheckInt(strPreset, kMinPreset, kMaxPreset, kPresetEdit))
        return error;
    if (auto error = DialogField::CheckInt(strDwell, kMinDwell, kMaxDwell, kDwellEdit))
        return error;
    return DialogField::CheckLength(strName, kMaxName, kNameEdit);
}

// Dereferences both parsed numbers without a test, so it may run only after CheckEdits has passed.
CRUISE_POINT_ROW CruisePointForm::RowOfEdits() const
{
    return {Number(*DialogField::ParseInt(strPreset)), strName, Number(*DialogField::ParseInt(strDwell))};
}

std::optional<FIELD_ERROR> CruisePointForm::Add()
{
    if (auto error = CheckEdits())
        return error;
    rows.push_back(RowOfEdits());
    return std::nullopt;
}

std::optional<FIELD_ERROR> CruisePointForm::Modify()
{
    if (auto error = CheckEdits())
        return error;
    if (HasSelection())
        rows[nSelected] = RowOfEdits();
    return std::nullopt;
}

void CruisePointForm::Delete()
{
    if (HasSelection())
        rows.erase(rows.begin() + nSelected);
    // Cleared because the rows below have moved up, and the old index would now name a different
    // point.
    nSelected = -1;
}

void CruisePointForm::Pick(int row)
{
    // An index outside the list is stored too, but HasSelection then refuses it and the edits keep
    // their text.
    nSelected = row;
    if (!HasSelection())
        return;
    strPreset = rows[row].strPreset;
    strName = rows[row].strName;
    strDwell = rows[row].strDwell;
}

void CruisePointForm::ApplyTo(PTZ_CRUISE_ROUTE& route) const
{
    route.points.clear();
    for (const CRUISE_POINT_ROW& row : rows) {
        PTZ_CRUISE_POINT point;
        point.nPreset = DialogField::ParseInt(row.strPreset).value_or(-1);
        point.strName = row.strName;
        // Text that does not parse leaves the new point's default dwell time.
        point.nDwellSecs = DialogField::ParseInt(row.strDwell).value_or(point.nDwellSecs);
        route.points.push_back(point);
    }
}

#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <optional>
#include <vector>

struct PTZ_CRUISE_ROUTE;

// One row of the cruise point list: preset number, name and dwell time as
// the list shows them.
struct CRUISE_POINT_ROW {
    QString strPreset;
    QString strName;
    QString strDwell;

    bool operator==(const CRUISE_POINT_ROW&) const = default;
};

// The cruise point dialog of one route: the three edits and the point list.
// The list is what OK stores; values typed but neither added nor written to
// a row are not kept.
struct CruisePointForm {
    static constexpr int kPresetEdit = 1087;
    static constexpr int kDwellEdit = 1088;
    static constexpr int kNameEdit = 1053;
    static constexpr int kMaxName = 16;
    // -1 visits the point without calling a preset.
    static constexpr int kMinPreset = -1;
    static constexpr int kMaxPreset = 255;
    static constexpr int kMinDwell = 1;
    static constexpr int kMaxDwell = 999;

    // One row per point of the route, the edits at their first values.
    static CruisePointForm FromRoute(const PTZ_CRUISE_ROUTE& route);

    // The edits: a whole preset number -1..255, a whole dwell 1..999 s, a
    // name of at most 16 characters.
    std::optional<FIELD_ERROR> CheckEdits() const;
    // Appends a row of the edits; nothing on an error.
    std::optional<FIELD_ERROR> Add();
    // Rewrites the selected row from the edits; nothing without a selection
    // or on an error.
    std::optional<FIELD_ERROR> Modify();
    // Deletes the selected row; the selection is cleared.
    void Delete();
    // Selects the row and copies it into the edits.
    void Pick(int row);
    // Replaces the route's points by the rows, top to bottom.
    void ApplyTo(PTZ_CRUISE_ROUTE& route) const;

    QString strPreset = QStringLiteral("1");
    QString strDwell = QStringLiteral("1");
    QString strName;
    std::vector<CRUISE_POINT_ROW> rows;
    int nSelected = -1;

private:
    CRUISE_POINT_ROW RowOfEdits() const;
    bool HasSelection() const { return nSelected >= 0 && nSelected < int(rows.size()); }
};

/*
 * Shows the cruise routes of a camera as one row of controls each and writes them back on OK. The
 * dialog keeps no form between calls: Render spreads a CruiseRouteForm over the controls and Form
 * gathers one from them, both finding a control by the id that CruiseRouteForm derives from the
 * route number. SetCamera fills the rows and has to run before the dialog does. A row's settings
 * button opens the point list, which writes to the same camera by itself.
 */
#include "emap_ptz/DlgPTZCycleRoute.h"

#include "controls/LangWidgets.h"
#include "controls/LocalMessagebox.h"
#include "controls/DialogControls.h"
#include "emap_ptz/DlgPTZCycle.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The texts of each combo have consecutive numbers, so day type n shows text 581 + n and title
// line n shows text 603 + n. The combo index is therefore the stored value itself.
constexpr unsigned kFirstDayText = 581;
constexpr unsigned kFirstTitleText = 603;
constexpr int kRowHeight = 30;
// Route n has its row at 36 + n * 30. With ten routes the last row is at 306, the buttons are at
// 348 and the dialog is 386 high.
constexpr int kTop = 36;

using RouteForm = CruiseRouteForm;

// The four time edits of a route with their x positions.
struct TimeEdit {
    // Gives the control id of this edit for a route number.
    int (*control)(int);
    // The string of a route's fields that this edit shows and changes.
    QString CRUISE_ROUTE_FIELDS::*text;
    int x;
};
// BuildRow, Render and Form all loop over this table, so an edit's id, field and position cannot
// drift apart between them.
const TimeEdit kTimeEdits[] = {
    {&RouteForm::StartHourEdit, &CRUISE_ROUTE_FIELDS::strStartHour, 616},
    {&RouteForm::StartMinuteEdit, &CRUISE_ROUTE_FIELDS::strStartMinute, 658},
    {&RouteForm::EndHourEdit, &CRUISE_ROUTE_FIELDS::strEndHour, 716},
    {&RouteForm::EndMinuteEdit, &CRUISE_ROUTE_FIELDS::strEndMinute, 758},
};
} // namespace

CDlgPTZCycleRoute::CDlgPTZCycleRoute(QWidget* parent) : CBkDialog(kDialog, parent)
{
    setWindowTitle(QStringLiteral("巡航路线"));
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    m_saveTree = [] {
        if (g_pRecGroup)
            g_pRecGroup->Save();
    };
    // The camera is read when the button is clicked, since SetCamera runs after construction. A
    // new point dialog for each call starts without the state of the previous one.
    m_openPoints = [this](int route) {
        CDlgPTZCycle points;
        points.SetCamera(m_pCamera, route);
        points.exec();
    };
    BuildControls();
}

void CDlgPTZCycleRoute::BuildControls()
{
    using DialogControls::Add;
    resize(876, kTop + RouteForm::kRoutes * kRowHeight + 50);
    Add<QLabel>(this, 0, QRect(616, 10, 90, 20), QStringLiteral("开始时间:"));
    Add<QLabel>(this, 0, QRect(716, 10, 90, 20), QStringLiteral("结束时间:"));
    for (int route = 0; route < RouteForm::kRoutes; ++route)
        BuildRow(route, kTop + route * kRowHeight);
    const int buttons = kTop + RouteForm::kRoutes * kRowHeight + 12;
    auto* ok = Add<QPushButton>(this, kOk, QRect(692, buttons, 80, 28), QStringLiteral("确定"));
    auto* cancel = Add<QPushButton>(this, kCancel, QRect(782, buttons, 80, 28), QStringLiteral("取消"));
    ok->setDefault(true);
    // Keeps Enter on OK even while Cancel has the focus.
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CDlgPTZCycleRoute::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgPTZCycleRoute::reject);
}

void CDlgPTZCycleRoute::BuildRow(int route, int y)
{
    using DialogControls::Add;
    Add<QLineEdit>(this, RouteForm::NameEdit(route), QRect(12, y, 100, 24))->setMaxLength(RouteForm::kMaxName);
    Add<QCheckBox>(this, RouteForm::ShowRouteCheck(route), QRect(120, y, 110, 24), QStringLiteral("叠加巡航路线"));
    Add<QCheckBox>(this, RouteForm::ShowPointCheck(route), QRect(232, y, 96, 24), QStringLiteral("叠加巡航点"));
    Add<QLabel>(this, 0, QRect(330, y, 52, 24), QStringLiteral("叠加至:"));
    auto* title = Add<QComboBox>(this, RouteForm::TitleLineCombo(route), QRect(382, y, 80, 24));
    for (int line = 0; line < RouteForm::kTitleLines; ++line)
        title->addItem(GetLangString(kFirstTitleText + line));
    auto* day = Add<QComboBox>(this, RouteForm::DayTypeCombo(route), QRect(470, y, 130, 24));
    for (int type = 0; type < RouteForm::kDayTypes; ++type)
        day->addItem(GetLangString(kFirstDayText + type));
    for (const TimeEdit& edit : kTimeEdits)
        Add<QLineEdit>(this, edit.control(route), QRect(edit.x, y, 30, 24));
    // The hour edit at 616 is 30 wide and ends at 646, and the minute edit starts at 658, so the
    // colon at 648 fits between them. The end time repeats this with 746, 758 and 748.
    Add<QLabel>(this, 0, QRect(648, y, 8, 24), QStringLiteral(":"));
    Add<QLabel>(this, 0, QRect(748, y, 8, 24), QStringLiteral(":"));
    auto* settings = Add<QPushButton>(this, RouteForm::SettingsButton(route), QRect(802, y, 60, 24), QStringLiteral("设置"));
    settings->setAutoDefault(false);
    // The call goes through the member at click time, so a replacement set after construction
    // takes effect. The route is captured by value because BuildRow has long returned by then.
    connect(settings, &QPushButton::clicked, this, [this, route] { m_openPoints(route); });
}

void CDlgPTZCycleRoute::SetCamera(CTermCamera* camera)
{
    m_pCamera = camera;
    // Without a camera the controls keep what they show.
    if (camera)
        Render(RouteForm::FromCamera(*camera));
}

void CDlgPTZCycleRoute::Render(const CruiseRouteForm& form)
{
    using DialogControls::Find;
    for (int route = 0; route < RouteForm::kRoutes; ++route) {
        const CRUISE_ROUTE_FIELDS& fields = form.routes[size_t(route)];
        Find<QLineEdit>(this, RouteForm::NameEdit(route))->setText(fields.strName);
        Find<QCheckBox>(this, RouteForm::ShowRouteCheck(route))->setChecked(fields.bShowRouteName);
        Find<QCheckBox>(this, RouteForm::ShowPointCheck(route))->setChecked(fields.bShowPointName);
        // An index outside the combo's items leaves it without a choice, at index -1, which Form
        // recognises.
        Find<QComboBox>(this, RouteForm::TitleLineCombo(route))->setCurrentIndex(fields.nTitleLine);
        Find<QComboBox>(this, RouteForm::DayTypeCombo(route))->setCurrentIndex(fields.nDayType);
        for (const TimeEdit& edit : kTimeEdits)
            Find<QLineEdit>(this, edit.control(route))->setText(fields.*edit.text);
    }
}

// Starts from the camera's present routes and overlays what the controls hold, so a value that no
// control can express survives. A stored day type beyond the last item, for instance, gives index
// -1 in the combo and passes through unchanged. Without a camera the base is a default form.
CruiseRouteForm CDlgPTZCycleRoute::Form() const
{
    using DialogControls::Find;
    CruiseRouteForm form = m_pCamera ? RouteForm::FromCamera(*m_pCamera) : CruiseRouteForm();
    for (int route = 0; route < RouteForm::kRoutes; ++route) {
        CRUISE_ROUTE_FIELDS& fields = form.routes[size_t(route)];
        fields.strName = Find<QLineEdit>(this, RouteForm::NameEdit(route))->text();
        fields.bShowRouteName = Find<QCheckBox>(this, RouteForm::ShowRouteCheck(route))->isChecked();
        fields.bShowPointName = Find<QCheckBox>(this, RouteForm::ShowPointCheck(route))->isChecked();
        // A value the combo cannot show stays as it is.
        if (const int line = Find<QComboBox>(this, RouteForm::TitleLineCombo(route))->currentIndex(); line >= 0)
            fields.nTitleLine = line;
        if (const int day = Find<QComboBox>(this, RouteForm::DayTypeCombo(route))->currentIndex(); day >= 0)
            fields.nDayType = day;
        for (const TimeEdit& edit : kTimeEdits)
            fields.*edit.text = Find<QLineEdit>(this, edit.control(route))->text();
    }
    return form;
}

void CDlgPTZCycleRoute::showEvent(QShowEvent* event)
{
    TranslateDialog(kDialog, this);
    CBkDialog::showEvent(event);
}

// An error from ApplyTo is shown and keeps the dialog open, and the tree is not saved. Points
// confirmed in the point dialog were already written and saved there, so cancelling this dialog
// does not take them back.
void CDlgPTZCycleRoute::accept()
{
    if (m_pCamera) {
        if (auto error = Form().ApplyTo(*m_pCamera)) {
            DialogControls::ShowFieldError(this, *error, m_showMessage);
            return;
        }
    }
    m_saveTree();
    CBkDialog::accept();
}

/*
 * Shows a fixed-size waiting box whose label a timer rewrites, with the number of dots taken from
 * a file-wide counter instead of dialog state.
 */
#include "screening/DlgDiagnosisJZ.h"

#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"

#include <QLabel>

namespace {

int g_position = 0; // GUI thread

} // namespace

CDlgDiagnosisJZ::CDlgDiagnosisJZ(bool chinese, QWidget* parent) : QDialog(parent), m_chinese(chinese) {
    m_label = DialogControls::Add<QLabel>(this, kLabel, QRect(16, 16, 360, 24));
    setFixedSize(392, 56);
    TranslateDialog(kDialog, this);
    setWindowTitle(GetLangString(991));
    connect(&m_timer, &QTimer::timeout, this, &CDlgDiagnosisJZ::Tick);
    // The first tick comes a full interval after construction; until then the label keeps what
    // TranslateDialog left in it.
    m_timer.start(kTickMs);
}

QString CDlgDiagnosisJZ::TickText(bool chinese, int position) {
    const QString text = chinese ? QStringLiteral("正在校准温度,请稍后")
                                 : QStringLiteral("Please have calibration subject hold still for ~1 min");
    // Gives 0 to 3 dots: position 6 gives two.
    return text + QString(position % 4, QLatin1Char('.'));
}

void CDlgDiagnosisJZ::Tick() {
    m_label->setText(TickText(m_chinese, g_position));
    g_position = (g_position + 1) % 4;
}

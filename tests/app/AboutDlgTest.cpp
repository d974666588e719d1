#include "app/mainwindow/AboutDlg.h"
#include "controls/LangNumbers.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {
QString ControlText(const QWidget& dialog, int control) {
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (LangNumbers::ControlNumber(label) == control)
            return label->text();
    return QStringLiteral("<missing>");
}
} // namespace

// The about box names the program in its caption and its version line,
// with the built-in version and date, in its parent's font.
TEST(AboutDlg, ShowsNameVersionAndDate) {
    QWidget parent;
    QFont font = parent.font();
    font.setPointSize(17);
    parent.setFont(font);
    const CAboutDlg about(QStringLiteral("Zandrel"), &parent);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Zandrel"));
    EXPECT_EQ(ControlText(about, 1113), QStringLiteral("Zandrel 1.0.23 "));
    EXPECT_EQ(ControlText(about, 1112), QStringLiteral("2020-07-08"));
    EXPECT_EQ(about.font().pointSize(), 17);
}

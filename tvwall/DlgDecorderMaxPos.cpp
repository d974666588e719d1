/*
 * Lets the user type a wall extent and passes an accepted value to the owner through a callback.
 * ShowAt fills in the last accepted value and starts a timer that hides the pop-up once the cursor
 * is outside it, which discards the typed text. The button or Enter leads to accept, which checks
 * the range before it stores and reports the value.
 */
#include "tvwall/DlgDecorderMaxPos.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

CDlgDecorderMaxPos::CDlgDecorderMaxPos(int extent, std::function<void(int)> apply, QWidget* owner)
    : QDialog(owner, Qt::Popup), m_nExtent(extent), m_apply(std::move(apply))
{
    LangNumbers::SetDialogNumber(this, kDialog);
    auto* label = new QLabel(QStringLiteral("最大滚动设置"), this);
    LangNumbers::SetControlNumber(label, kLabelControl);
    m_pEdit = new QLineEdit(QString::number(extent), this);
    LangNumbers::SetControlNumber(m_pEdit, kEditControl);
    auto* ok = new QPushButton(QStringLiteral("设置"), this);
    LangNumbers::SetControlNumber(ok, 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDlgDecorderMaxPos::accept);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pEdit);
    layout->addWidget(ok);
    TranslateDialog(kDialog, this);
    connect(&m_watch, &QTimer::timeout, this, &CDlgDecorderMaxPos::WatchCursor);
}

void CDlgDecorderMaxPos::ShowAt(const QPoint& global)
{
    // Resetting the text here drops whatever an abandoned or refused entry left behind.
    m_pEdit->setText(QString::number(m_nExtent));
    move(global);
    show();
    raise();
    m_watch.start(kWatchMs);
}

void CDlgDecorderMaxPos::WatchCursor()
{
    // The cursor is polled every kWatchMs; the timer stops with the hiding and runs again only
    // after the next ShowAt.
    if (frameGeometry().contains(QCursor::pos()))
        return;
    m_watch.stop();
    hide();
}

std::optional<int> CDlgDecorderMaxPos::ReadExtent(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // The whole trimmed text must be a number: " 50 " gives 50, while "49", "10001", "12a" and an
    // empty text give nullopt.
    if (!ok || value < kMinExtent || value > kMaxExtent)
        return std::nullopt;
    return value;
}

void CDlgDecorderMaxPos::accept()
{
    // The watch stops and the pop-up hides before the warning opens, because the message box runs
    // its own event loop in which the timer would go on firing. QDialog::accept is not called, so
    // the value reaches the owner only through m_apply.
    m_watch.stop();
    hide();
    const std::optional<int> value = ReadExtent(m_pEdit->text());
    if (!value) {
        QMessageBox::warning(parentWidget(), windowTitle(),
                             QStringLiteral("请输入一个介于 %1 和 %2 之间的整数。").arg(kMinExtent).arg(kMaxExtent));
        return;
    }
    m_nExtent = *value;
    // Calling an empty std::function would throw.
    if (m_apply)
        m_apply(*value);
}

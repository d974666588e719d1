#include "config/DlgLinkInfo.h"
#include "config/LinkInfoText.h"
#include "controls/DialogControls.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// The connection-info window: messages in order, bounded to the newest
// whole messages, emptied by OK.

namespace {

QString Message(int n, int length = 10)
{
    return QStringLiteral("cam%1:").arg(n, 5, 10, QLatin1Char('0')) + QString(length, QLatin1Char('x')) +
           QStringLiteral("\r\n\r\n");
}

// Appends keep their order; past the bound the oldest whole messages go,
// and a single message longer than the bound keeps its end.
TEST(LinkInfoText, KeepsTheNewestWholeMessages)
{
    CLinkInfoText text;
    text.Append(Message(1));
    text.Append(Message(2));
    EXPECT_EQ(text.Text(), Message(1) + Message(2));
    int n = 3;
    while (text.Text().size() + Message(n).size() <= CLinkInfoText::kMaxChars)
        text.Append(Message(n++));
    const QString full = text.Text();
    text.Append(Message(n));
    EXPECT_LE(text.Text().size(), CLinkInfoText::kMaxChars);
    EXPECT_TRUE(text.Text().startsWith(Message(2)));
    EXPECT_TRUE(text.Text().endsWith(Message(n)));
    const QString huge = Message(0, CLinkInfoText::kMaxChars);
    text.Append(huge);
    EXPECT_EQ(text.Text(), huge.right(CLinkInfoText::kMaxChars));
}

// OK empties the text and hides the window; the next append starts anew.
TEST(DlgLinkInfo, OkEmptiesAndHides)
{
    CDlgLinkInfo window;
    g_pDlgLinkInfo = &window;
    window.show();
    window.AppendInfo(Message(1));
    window.AppendInfo(Message(2));
    auto* edit = DialogControls::Find<QPlainTextEdit>(&window, CDlgLinkInfo::kText);
    EXPECT_EQ(edit->toPlainText(), QString(Message(1) + Message(2)).replace(QStringLiteral("\r\n"), "\n"));
    DialogControls::Find<QPushButton>(&window, CDlgLinkInfo::kOk)->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.Text().isEmpty());
    window.AppendInfo(Message(3));
    EXPECT_EQ(window.Text(), Message(3));
}

} // namespace

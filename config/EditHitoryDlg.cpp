/*
 * Shows remembered URLs as a stack of row widgets kept in step with m_history. The constructor
 * loads the entries, a change goes through m_history and then ShowRows, and a click returns as a
 * message event that hands the row's text to the callback. The rows are child widgets owned by
 * this window, so m_rows holds plain pointers and deletes nothing. The destructor writes the
 * entries back to the path they came from.
 */
#include "config/EditHitoryDlg.h"

#include "common/MessageEvent.h"
#include "controls/HighLightStatic.h"

namespace {
constexpr double kOpacity = 178.0 / 255.0;
const QString kPlaceholder = QStringLiteral("rtsp://ip:port/file");
} // namespace

CEditHitoryDlg::CEditHitoryDlg(const QString& iniPath, std::function<void(const QString&)> clicked,
                               QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_iniPath(iniPath), m_clicked(std::move(clicked))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(kOpacity);
    m_history.Load(m_iniPath);
    // The placeholder becomes an ordinary entry: it can be clicked and is saved with the rest.
    if (m_history.Entries().isEmpty())
        m_history.AddEntry(kPlaceholder);
    ShowRows();
}

CEditHitoryDlg::~CEditHitoryDlg()
{
    m_history.Save(m_iniPath);
}

void CEditHitoryDlg::AddEntry(const QString& url)
{
    m_history.AddEntry(url);
    ShowRows();
}

bool CEditHitoryDlg::MatchEntry(const QString& typed)
{
    const bool matched = m_history.MatchEntry(typed);
    ShowRows();
    return matched;
}

void CEditHitoryDlg::MoveUnder(const QRect& edit)
{
    if (m_rows.empty())
        return;
    // QRect::bottom() is top + height - 1: an edit at top 100, 22 high, has bottom 121, so the
    // window starts at 122.
    setGeometry(edit.left(), edit.bottom() + 1, edit.width(), kRowHeight * int(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setGeometry(0, kRowHeight * int(i), edit.width(), kRowHeight);
}

void CEditHitoryDlg::ShowRows()
{
    const QStringList& entries = m_history.Entries();
    // Rows are added but not removed here; the loop below indexes the entries by row, so the entry
    // list must not become shorter than m_rows.
    while (m_rows.size() < size_t(entries.size())) {
        auto* row = new CHighLightStatic(this);
        row->setGeometry(0, kRowHeight * int(m_rows.size()), width(), kRowHeight);
        row->show();
        m_rows.push_back(row);
    }
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setText(entries[qsizetype(i)]);
    if (!m_rows.empty())
        resize(width(), kRowHeight * int(m_rows.size()));
}

bool CEditHitoryDlg::event(QEvent* event)
{
    if (event->type() != CMessageEvent::EventType())
        return QWidget::event(event);
    auto* message = static_cast<CMessageEvent*>(event);
    if (message->Message() == WM_HIGHLIGHT_CLICK) {
        for (CHighLightStatic* row : m_rows) {
            // LParam carries the address of the clicked row; it is compared with the known rows
            // and not dereferenced.
            if (reinterpret_cast<intptr_t>(row) == message->LParam() && m_clicked)
                m_clicked(row->text());
        }
    }
    return true;
}

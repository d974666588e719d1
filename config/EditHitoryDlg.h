#pragma once

#include "config/StreamForm.h"

#include <QWidget>
#include <vector>

class CHighLightStatic;

// The translucent drop-down under the stream dialog's URL edit: the URLs
// accepted earlier, one clickable row each. Reads inphis.ini when made and
// writes it when destroyed.
class CEditHitoryDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialog = 312;
    static constexpr int kRowHeight = 30;

    // clicked gets the text of a clicked row.
    CEditHitoryDlg(const QString& iniPath, std::function<void(const QString&)> clicked, QWidget* parent);
    ~CEditHitoryDlg() override;

    void AddEntry(const QString& url);
    bool MatchEntry(const QString& typed);
    // Starts at the bottom left of the edit (global rectangle), its width.
    void MoveUnder(const QRect& edit);
    const QStringList& Entries() const { return m_history.Entries(); }

protected:
    bool event(QEvent* event) override;

private:
    void ShowRows();

    const QString m_iniPath;
    std::function<void(const QString&)> m_clicked;
    CStreamHistory m_history;
    std::vector<CHighLightStatic*> m_rows;
};

#pragma once

#include "config/EditHitoryDlg.h"
#include "config/StreamForm.h"

#include <QDialog>
#include <QPointer>

class CDeviceManageForm;
class QLineEdit;
class QPushButton;

// "添加串流": a name and a URL for a stream device. The URL is accepted once
// the probe plays it, with credentials asked when it fails fast; the
// results hold the URL without credentials. Enter and Escape do nothing.
class CStreamDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 309;
    enum : int { kUrl = 1087, kName = 1088, kSearch = 1089, kAdd = 1607 };

    // probe opens a URL through the program's player (bounded wait).
    CStreamDlg(const CDeviceManageForm& owner, StreamAddForm::Probe probe, QWidget* parent = nullptr);
    ~CStreamDlg() override;

    const STREAM_RESULT& Result() const { return m_form.result; }
    CEditHitoryDlg* History() const { return m_history; }

    std::function<void(const QString&)> m_showMessage;
    std::function<std::optional<StreamAddForm::CREDENTIALS>()> m_runAuthen;
    // Runs stream discovery: the found device, or nullopt.
    std::function<std::optional<STREAM_RESULT>()> m_runSearch;

    void OnAdd();
    void OnSearch();
    void SetUrlFromHistory(const QString& url);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnChangeUrl(const QString& text);
    void PlaceHistory();

    const CDeviceManageForm& m_owner;
    StreamAddForm::Probe m_probe;
    StreamAddForm m_form;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_url = nullptr;
    QPushButton* m_search = nullptr;
    QPointer<CEditHitoryDlg> m_history;
};

#pragma once

#include <QDialog>
#include <QRect>

class CStaticVideoWnd;

// The preview pane's video window: docked over the pane's picture area, or
// floating as a captioned, topmost window; closing the floating window
// docks it again.
class CDlgDecorderViewWnd : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 286;
    static constexpr int kInset = 5;

    explicit CDlgDecorderViewWnd(QWidget* pane);

    void SetFloating(bool on);
    void UpdateCaption();
    CStaticVideoWnd& Picture() const { return *m_pPicture; }
    bool Floating() const { return m_bFloating; }
    // Closing the floating window (close box, Escape) docks it again.
    void reject() override;

    QRect m_rcDocked;   // global
    QRect m_rcFloating; // global
    int m_bInitialised = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FitPicture(int inset);

    QWidget* m_pPane;
    CStaticVideoWnd* m_pPicture = nullptr;
    bool m_bFloating = false;
};

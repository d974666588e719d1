#pragma once

#include <QDialog>
#include <functional>

class CDlgSmspduA;
class CDlgSmspduB;
class QGroupBox;
class QListWidget;

// "手机短信设置": the modem and phone-book page and the per-camera alarm
// page, chosen in a list; each page saves on its own Apply. Closed by its
// close box, which drops what was not applied.
class CDlgSmspdu : public QDialog {
public:
    static constexpr int kDialog = 324;
    static constexpr int kPageList = 1552;
    static constexpr int kPageFrame = 1553;
    static constexpr unsigned kBasicPageText = 841;
    static constexpr unsigned kAlarmPageText = 842;

    // applyModem runs after the phone book was applied (the main window's
    // ApplySmsSettings).
    explicit CDlgSmspdu(std::function<void()> applyModem, QWidget* parent = nullptr);
    ~CDlgSmspdu() override;

    CDlgSmspduA& PageA() const { return *m_pageA; }
    CDlgSmspduB& PageB() const { return *m_pageB; }
    // Row 0 shows page A, row 1 page B (showing its camera again).
    void SelectPage(int row);
    // How both pages tell the operator; a message box unless replaced.
    void SetShowMessage(const std::function<void(const QString&)>& show);

private:
    QListWidget* m_pages = nullptr;
    QGroupBox* m_frame = nullptr;
    CDlgSmspduA* m_pageA = nullptr;
    CDlgSmspduB* m_pageB = nullptr;
};

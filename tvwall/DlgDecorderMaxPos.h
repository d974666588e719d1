#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>
#include <optional>

class QLineEdit;

// The wall-extent pop-up of the TV-wall settings dialog: shown at a point,
// hidden when the mouse leaves it; its value (50..10000) goes to the owner.
class CDlgDecorderMaxPos : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 322;
    static constexpr int kLabelControl = 1544;
    static constexpr int kEditControl = 1413;
    static constexpr int kMinExtent = 50;
    static constexpr int kMaxExtent = 10000;
    static constexpr int kWatchMs = 100;

    // apply gets an accepted extent.
    CDlgDecorderMaxPos(int extent, std::function<void(int extent)> apply, QWidget* owner);

    void ShowAt(const QPoint& global);
    int Extent() const { return m_nExtent; }
    QLineEdit& Edit() const { return *m_pEdit; }
    // OK: the typed value is taken when it lies in range.
    void accept() override;
    // The range rule; nullopt outside it.
    static std::optional<int> ReadExtent(const QString& text);

private:
    void WatchCursor();

    int m_nExtent;
    std::function<void(int)> m_apply;
    QLineEdit* m_pEdit = nullptr;
    QTimer m_watch;
};

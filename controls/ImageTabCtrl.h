#pragma once

#include <QPixmap>
#include <QTabBar>
#include <map>

// A tab bar whose tabs are pictures: each tab shows its normal or, while
// selected, its selected picture stretched over it; a tab without pictures
// shows nothing. All tabs have the size the owner sets.
class CImageTabCtrl : public QTabBar {
    Q_OBJECT
public:
    explicit CImageTabCtrl(QWidget* parent = nullptr);

    // Ignored for a negative tab. Each name that is not empty replaces that
    // picture of the tab (the third is kept, never drawn).
    void SetTabImages(int tab, const QString& normal, const QString& selected, const QString& third = QString());
    void SetItemSize(const QSize& size);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct TabImages {
        QPixmap normal;
        QPixmap selected;
        QPixmap third;
    };

    std::map<int, TabImages> m_images;
    QSize m_itemSize;
};

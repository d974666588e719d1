#pragma once

#include <QColor>
#include <QMenu>
#include <QSize>
#include <vector>

// An owner-drawn copy of a resource menu in the client's own look: white
// items with a 21-pixel column in the menu-bar colour on the left, a light
// yellow selection framed in black, embossed grey text for disabled items,
// an etched separator, a check box for checked items and right-aligned
// accelerator texts. Commands keep their command numbers.
class CPVMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int kIconSize = 16;
    static constexpr int kColumnWidth = 21;
    static constexpr int kItemHeight = kIconSize + 6;
    static constexpr int kSeparatorHeight = 7;
    static constexpr int kTextBytes = 31;
    static inline const QColor kItemColor = QColor(255, 255, 255);
    static inline const QColor kTextColor = QColor(0, 0, 0);
    static inline const QColor kSelectionColor = QColor(255, 238, 194);
    static inline const QColor kDisabledColor = QColor(128, 128, 128);

    explicit CPVMenu(QWidget* parent = nullptr);
    ~CPVMenu() override;

    // Fills this menu from the source: a popup under parent, or the top
    // level (a bar holding the source's pop-ups) without one. Texts are kept
    // to 31 code-page bytes.
    void CreateFromMenu(const QMenu* source, CPVMenu* parent);
    // Empties the menu and deletes its sub-menus so that it can be filled again.
    void RemoveAll();

    CPVMenu* ParentMenu() const { return m_parentMenu; }
    // The sub-menus in item order.
    const std::vector<CPVMenu*>& SubMenus() const { return m_subMenus; }
    bool IsBar() const { return m_parentMenu == nullptr; }

    // The size an item takes: 22 high (7 for a separator); the icon column,
    // the text and 6 wide in a popup, the bare text in the bar, 15 more for
    // a text with an accelerator part (after a tab).
    QSize MeasureItem(const QString& text, bool separator) const;
    // The menu-bar colour that fills the left column.
    static QColor MenuBrushColor();

private:
    void AppendFrom(const QAction* source);

    CPVMenu* m_parentMenu = nullptr;
    std::vector<CPVMenu*> m_subMenus;
};

#pragma once

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class CMyFourButton;
class QListWidget;

// The snapshot thumbnail panel (dialog 326) of the main window's side tab:
// small pictures of today's snapshots of the server whose camera the
// selected cell shows; a double click opens a picture, the button above the
// list opens its folder. It refreshes whenever it is shown. GUI thread.
class CThumbnailDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialog = 326;
    static constexpr int kList = 1631;
    static constexpr unsigned kOpenButton = 300;
    static constexpr int kThumbWidth = 120;

    // The server of the selected cell: its name and device text.
    struct Server {
        QString name;
        QString deviceText;
    };
    using SelectedServer = std::function<std::optional<Server>()>;

    CThumbnailDlg(SelectedServer selected, std::function<QStringList()> roots, int languageIndex,
                  QWidget* parent = nullptr);
    ~CThumbnailDlg() override;

    // Places the panel at the device tree's place of the skin, its button
    // and list inside; empties the list.
    void Relayout();
    // Fills the list anew from the selected cell's server.
    void Refresh();
    void ClearList();
    void SelectItem(int index);

    QListWidget& List() const { return *m_list; }
    const QString& Folder() const { return m_strFolder; }
    // Opens a file or folder with the desktop's handler (replaced by tests).
    std::function<void(const QString& path)> m_open;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void AddPicture(const QString& path);

    SelectedServer m_selected;
    std::function<QStringList()> m_roots;
    int m_languageIndex = 0;
    QPixmap m_background;
    QString m_strFolder;
    QListWidget* m_list = nullptr;
    int m_nThumbHeight = 0;
    QPointer<CMyFourButton> m_pOpenButton;
};

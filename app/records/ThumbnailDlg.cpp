/*
 * Fills an icon list with snapshot thumbnails of one server and opens a picture or its folder
 * through m_open. Showing the widget runs Refresh, which empties the list, asks the m_selected
 * callback for the server, lets CSnapshotPicker find folder and pictures under m_roots, and adds
 * them one by one. m_nThumbHeight links these steps: ClearList sets it to 0, and the first picture
 * that decodes then fixes the thumbnail size until the next clearing. Relayout takes its geometry
 * from the skin and also clears the list, so pictures return only with another Refresh.
 */
#include "app/records/ThumbnailDlg.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "controls/MyFourButton.h"
#include "controls/Skin.h"
#include "controls/SkinLayout.h"
#include "storage/SnapshotPicker.h"

#include <QDate>
#include <QFileInfo>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QProcess>

namespace {
constexpr int kMargin = 4;
// Item data role that holds the full path, since the item text shows only the file name.
constexpr int kPathRole = Qt::UserRole;

QRect LayoutRect(const char* key) {
    int x = 0, y = 0, w = 0, h = 0;
    ReadSkinRect(CSkin::LayoutFile(), QString::fromLatin1(key), &x, &y, &w, &h, QStringLiteral("VIDEO_WND"));
    return QRect(x, y, w, h);
}
} // namespace

CThumbnailDlg::CThumbnailDlg(SelectedServer selected, std::function<QStringList()> roots, int languageIndex,
                             QWidget* parent)
    : QWidget(parent), m_selected(std::move(selected)), m_roots(std::move(roots)),
      m_languageIndex(languageIndex) {
    // Both the double click and the button read m_open when they fire, so a function assigned
    // after construction takes effect.
    m_open = [](const QString& path) { QProcess::startDetached(QStringLiteral("xdg-open"), {path}); };
    m_list = new QListWidget(this);
    LangNumbers::SetControlNumber(m_list, kList);
    m_list->setViewMode(QListView::IconMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setStyleSheet(QStringLiteral("QListWidget { color: white; background-image: url(%1); }")
                              .arg(CSkin::File(QStringLiteral("thumbnaillistback.bmp"))));
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { m_open(item->data(kPathRole).toString()); });
    m_pOpenButton = new CMyFourButton;
    m_pOpenButton->Create(kOpenButton, this, [this](unsigned id, int event, unsigned, QWidget*, int, int) {
        // Acts on release only; m_strFolder is empty until a Refresh has found a server and a
        // folder.
        if (id == kOpenButton && event == SKINBUTTON_UP && !m_strFolder.isEmpty())
            m_open(m_strFolder);
    });
    TranslateDialog(kDialog, this);
    Relayout();
}

CThumbnailDlg::~CThumbnailDlg() {
    ClearList();
}

void CThumbnailDlg::Relayout() {
    const QRect place = LayoutRect("treepos");
    setGeometry(place);
    // The children are placed relative to the panel, hence the origin 0,0. A 200x408 place leaves
    // 192x400 inside the margins; with a 30 pixel button the list gets 400 - 30 - 4 = 366 pixels
    // of height.
    const QRect inner = QRect(QPoint(0, 0), place.size()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int buttonHeight = LayoutRect("thumbnailbutton").height();
    const QString variant = m_languageIndex == 1 ? QStringLiteral("_en") : QString();
    m_pOpenButton->LoadBitmaps(CSkin::File(QStringLiteral("thbnopenexp%1.bmp").arg(variant)),
                               CSkin::File(QStringLiteral("thbnopenexp%1_push.bmp").arg(variant)), QString(),
                               QString(), inner.width(), buttonHeight);
    m_pOpenButton->move(inner.topLeft());
    m_list->setGeometry(inner.left(), inner.top() + buttonHeight + kMargin, inner.width(),
                        inner.height() - buttonHeight - kMargin);
    // Loaded and scaled once; if the image could not be read the pixmap stays null, paintEvent
    // draws nothing, and the next Relayout tries again.
    if (m_background.isNull())
        m_background = QPixmap(CSkin::File(QStringLiteral("thumbnailback.bmp"))).scaled(place.size());
    ClearList();
}

// clear() deletes the items, which the list owns. The height must go back to 0 along with them, or
// the next pictures would keep the old proportions. m_strFolder is left alone here; Refresh resets
// it itself.
void CThumbnailDlg::ClearList() {
    m_list->clear();
    m_list->setIconSize(QSize());
    m_nThumbHeight = 0;
}

void CThumbnailDlg::Refresh() {
    ClearList();
    m_strFolder.clear();
    const std::optional<Server> server = m_selected ? m_selected() : std::nullopt;
    if (!server)
        return;
    const CSnapshotPicker::Result result =
        CSnapshotPicker::Pick(m_roots(), server->name, server->deviceText, QDate::currentDate());
    // Stored before the check for pictures, so the button can open the folder even when the list
    // stays empty.
    m_strFolder = result.folder;
    if (result.pictures.empty())
        return;
    // Repainting is held back while the items are added, so the list is drawn once instead of
    // after every picture.
    m_list->setUpdatesEnabled(false);
    for (const auto& picture : result.pictures)
        AddPicture(picture.path);
    m_list->setUpdatesEnabled(true);
    // Selects the last picture added. If none could be decoded the index is -1, which SelectItem
    // ignores.
    SelectItem(m_list->count() - 1);
}

// Every thumbnail takes the size of the first picture of the refresh.
void CThumbnailDlg::AddPicture(const QString& path) {
    QImageReader reader(path);
    const QImage picture = reader.read();
    // An unreadable file is skipped without an item; the width test also guards the division
    // below.
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
        return;
    if (m_nThumbHeight == 0) {
        // Integer arithmetic keeps the proportions: a 1920x1080 picture gives 1080 * 120 / 1920 =
        // 67, so icons are 120x67 and grid cells 180x107, the extra room being for the file name
        // and spacing.
        m_nThumbHeight = picture.height() * kThumbWidth / picture.width();
        m_list->setIconSize(QSize(kThumbWidth, m_nThumbHeight));
        m_list->setGridSize(QSize(kThumbWidth + 60, m_nThumbHeight + 40));
    }
    QPixmap thumbnail(kThumbWidth, m_nThumbHeight);
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    // Stretches the picture over the whole thumbnail, so one with other proportions than the first
    // is distorted rather than cropped.
    painter.drawImage(thumbnail.rect(), picture);
    painter.end();
    // Passing m_list to the constructor appends the item and gives the list its ownership.
    auto* item = new QListWidgetItem(QIcon(thumbnail), QFileInfo(path).fileName(), m_list);
    item->setData(kPathRole, path);
}

void CThumbnailDlg::SelectItem(int index) {
    if (index < 0 || index >= m_list->count())
        return;
    QListWidgetItem* item = m_list->item(index);
    m_list->scrollToItem(item);
    m_list->setCurrentItem(item);
    m_list->setFocus();
}

void CThumbnailDlg::paintEvent(QPaintEvent*) {
    if (m_background.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void CThumbnailDlg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

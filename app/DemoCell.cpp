/*
 * Opens one camera's stream into a child video surface and paints the hottest point over its
 * frames. The SDK calls back through two static functions that get the cell as their user pointer:
 * link events update the linked flag and start the video, draw calls add the marker. The stream
 * handle ties both to the cell until the destructor stops it.
 */
#include "app/DemoCell.h"

#include "common/TextCodec.h"
#include "controls/StaticVideoWnd.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"

#include <QPainter>
#include <QVBoxLayout>

CDemoCell::CDemoCell(const CTermCamera& camera, QWidget* parent)
    : QWidget(parent), m_video(new CStaticVideoWnd(this)), m_caption(camera.m_strName) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_video);
    m_video->SetCell(this);

    // The camera must belong to a server, as the pointer is used unchecked.
    const CTermServer& server = *camera.m_pServer;
    // The open record carries bare pointers into these byte arrays; as members they live as long
    // as the cell, whereas a local would end with the constructor.
    m_serverName = TextCodec::Encode(server.m_strName);
    m_user = TextCodec::Encode(server.m_strUser);
    m_password = TextCodec::Encode(server.m_strPassword);
    RAVEL_OPEN_RECORD record;
    record.serverName = m_serverName.constData();
    record.user = m_user.constData();
    record.password = m_password.constData();
    record.channel = static_cast<uint8_t>(camera.m_nChannel);
    record.surface = m_video;
    record.messageCallback = &CDemoCell::OnMessage;
    record.messageUser = this;
    m_stream = RAVEL_ClientStart(TextCodec::Encode(server.m_strAddress).constData(), &record, server.m_wPort);
    // A negative handle means that no stream was opened; the cell then stays blank and the
    // destructor has nothing to stop.
    if (m_stream >= 0) {
        RAVEL_ClientSetDrawCallback(m_stream, &CDemoCell::OnDraw, this);
        RAVEL_ClientStartVideo(m_stream);
    }
}

CDemoCell::~CDemoCell() {
    // Closing the stream waits for its callbacks, which use this cell.
    if (m_stream >= 0)
        RAVEL_ClientStop(m_stream);
}

void CDemoCell::OnMessage(int handle, int type, int value, void* user) {
    if (type != RAVEL_EVENT_LINK)
        return;
    auto* cell = static_cast<CDemoCell*>(user);
    cell->m_linked = value == RAVEL_LINK_OK;
    // Video is requested again at each successful link, so the picture returns after a reconnect.
    // The handle passed in is used because m_stream is not set until RAVEL_ClientStart has
    // returned.
    if (cell->m_linked)
        RAVEL_ClientStartVideo(handle);
}

void CDemoCell::OnDraw(int handle, QPainter* painter, void* user) {
    static_cast<const CDemoCell*>(user)->DrawHottestPoint(handle, *painter);
}

void CDemoCell::DrawHottestPoint(int stream, QPainter& painter) const {
    int width = 0, height = 0;
    RAVEL_ClientGetRealVideoSize(stream, &width, &height);
    const RAVEL_RECT whole{0, 0, width, height};
    REGION_TEMP_RESULT hottest;
    // A width of zero, before the picture size is known, would divide by zero below. Under 30
    // degrees nothing is marked.
    if (width <= 0 || !RAVEL_ClientGetRegionTempByRaw(stream, &whole, &hottest) || hottest.maxTemperature < 30)
        return;
    const QRect frame = painter.window();
    // Scales from picture to painter coordinates: x 80 in a picture 160 wide lands at 320 in a
    // frame 640 wide.
    const QPoint at(hottest.x * frame.width() / width, hottest.y * frame.height() / height);
    float threshold = 37.3f;
    RAVEL_ClientBodyTemperatureThreshold(stream, &threshold, 0);
    const bool fever = hottest.maxTemperature >= threshold;
    const QColor colour = fever ? QColor(255, 70, 60) : QColor(80, 230, 120);
    painter.setPen(QPen(colour, 2));
    painter.drawEllipse(at, 10, 10);
    painter.setFont(QFont(painter.font().family(), 12, QFont::Bold));
    const QString text = QStringLiteral("%1 ℃").arg(hottest.maxTemperature, 0, 'f', 1);
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    // The label goes right of the circle unless it would cross the frame's edge. With right edge
    // 639, point 600 and text width 50, 664 is too far, so the text starts at 536.
    const int x = at.x() + 14 + textWidth <= frame.right() ? at.x() + 14 : at.x() - 14 - textWidth;
    painter.drawText(QPoint(x, at.y() - 6), text);
}

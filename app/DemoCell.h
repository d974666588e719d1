#pragma once

#include "controls/VideoCellView.h"

#include <QByteArray>
#include <QWidget>
#include <atomic>

class CStaticVideoWnd;
class CTermCamera;
class QPainter;

// One picture of the demo preview: opens the camera's stream into its video
// surface and, on thermal channels, paints the hottest point of the picture
// with its temperature over every frame (red at the camera's threshold).
class CDemoCell : public QWidget, public IVideoCellView {
    Q_OBJECT
public:
    explicit CDemoCell(const CTermCamera& camera, QWidget* parent = nullptr);
    ~CDemoCell() override;

    bool IsShowingStream() const override { return m_linked; }
    QString SurfaceCaption() const override { return m_caption; }

private:
    static void OnMessage(int handle, int type, int value, void* user);
    static void OnDraw(int handle, QPainter* painter, void* user);
    void DrawHottestPoint(int stream, QPainter& painter) const;

    CStaticVideoWnd* m_video;
    QString m_caption;
    QByteArray m_serverName;
    QByteArray m_user;
    QByteArray m_password;
    int m_stream = -1;
    std::atomic<bool> m_linked{false};
};

/*
 * Plays a recording by the clock, not by counting frames. Play notes the recording time of the
 * current frame and starts an elapsed timer; each tick, Advance asks the file for the frame at
 * that time plus the elapsed milliseconds. All picture changes go through Show, which keeps
 * m_frame, the time label and the seek field in step.
 */
#include "player/PlayerWindow.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// 25 ticks a second; this sets how often the position is checked, not the playing speed, so a late
// tick skips frames and does not slow playback.
constexpr int kTickMs = 40;
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace

CPlayerWindow::CPlayerWindow(CRavelinkRecordingFile& file, QWidget* parent) : QWidget(parent), m_file(file) {
    m_picture = new QLabel(this);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(352, 288);
    m_picture->setStyleSheet(QStringLiteral("background: black;"));
    m_time = new QLabel(this);
    auto* play = new QPushButton(QStringLiteral("播放"), this);
    auto* pause = new QPushButton(QStringLiteral("暂停"), this);
    auto* step = new QPushButton(QStringLiteral("单帧"), this);
    m_seekTime = new QDateTimeEdit(this);
    m_seekTime->setDisplayFormat(kTimeFormat);
    m_seekTime->setDateTimeRange(QDateTime::fromMSecsSinceEpoch(file.StartMs()),
                                 QDateTime::fromMSecsSinceEpoch(file.EndMs()));
    auto* seek = new QPushButton(QStringLiteral("定位"), this);
    auto* controls = new QHBoxLayout;
    for (QWidget* widget :
         {static_cast<QWidget*>(play), static_cast<QWidget*>(pause), static_cast<QWidget*>(step),
          static_cast<QWidget*>(m_seekTime), static_cast<QWidget*>(seek)})
        controls->addWidget(widget);
    controls->addStretch();
    controls->addWidget(m_time);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picture, 1);
    layout->addLayout(controls);
    connect(play, &QPushButton::clicked, this, &CPlayerWindow::Play);
    connect(pause, &QPushButton::clicked, this, &CPlayerWindow::Pause);
    connect(step, &QPushButton::clicked, this, &CPlayerWindow::Step);
    // Seeking happens on the button only; editing the time field moves nothing by itself.
    connect(seek, &QPushButton::clicked, this, [this] { SeekTo(m_seekTime->dateTime()); });
    connect(&m_timer, &QTimer::timeout, this, &CPlayerWindow::Advance);
    // Must come last: Show writes to the labels and the seek field created above.
    Show(0);
}

void CPlayerWindow::Play() {
    // Play at the last frame starts over; Show also sets m_frame, which the base time below is
    // read from.
    if (m_frame >= m_file.FrameCount() - 1)
        Show(0);
    m_playing = true;
    m_playFromMs = m_file.TimeMs(m_frame);
    m_playClock.start();
    m_timer.start(kTickMs);
}

void CPlayerWindow::Pause() {
    m_playing = false;
    m_timer.stop();
}

void CPlayerWindow::Step() {
    // Stops the timer first, or the next tick would replace the stepped frame with the one the
    // clock calls for.
    Pause();
    Show(std::min(m_frame + 1, m_file.FrameCount() - 1));
}

void CPlayerWindow::SeekTo(const QDateTime& time) {
    Show(m_file.FrameAt(time.toMSecsSinceEpoch()));
    // Without a new base the next tick would count from the old start and jump away from the
    // sought frame. Example: base 10000 ms, sought 60000 ms, 2000 ms elapsed would give 12000.
    if (m_playing) {
        m_playFromMs = m_file.TimeMs(m_frame);
        m_playClock.restart();
    }
}

QString CPlayerWindow::TimeText() const {
    return m_time->text();
}

void CPlayerWindow::Advance() {
    const int frame = m_file.FrameAt(m_playFromMs + m_playClock.elapsed());
    // Several ticks can fall on the same frame; it is then not decoded again.
    if (frame != m_frame)
        Show(frame);
    if (m_frame >= m_file.FrameCount() - 1)
        Pause();
}

void CPlayerWindow::Show(int frame) {
    m_frame = frame;
    const QImage picture = QImage::fromData(m_file.Payload(frame), "JPG");
    // A frame that does not decode leaves the previous picture standing, while the time still
    // moves on.
    if (!picture.isNull())
        m_picture->setPixmap(QPixmap::fromImage(picture.scaled(m_picture->size(), Qt::KeepAspectRatio)));
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(m_file.TimeMs(frame));
    m_time->setText(time.toString(kTimeFormat));
    const QSignalBlocker quiet(m_seekTime);
    m_seekTime->setDateTime(time);
}

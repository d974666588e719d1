/*
 * Holds a decoder's state behind m_mutex and draws its outputs from a timer. StartDecode and the
 * loop functions change what a channel shows; ShownCamera turns that into a text, PaneChannel
 * finds the channel of a pane, and DrawOutput paints the texts into a grid. Tick sends such
 * pictures to the attached surfaces and posts itself again. The failure switches are mostly just
 * stored here, for the caller to ask about. m_mutex is not recursive, so a method that holds it
 * must not call another that locks it.
 */
#include "platform/sim/SimDecoder.h"

#include "common/TextCodec.h"
#include "platform/sim/SimListener.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "platform/surface/VideoSurface.h"

#include <QDateTime>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// Counted from the end of one drawing to the start of the next, so at most four frames a second.
constexpr int kFrameIntervalMs = 250;

// The field's size comes from the array type; a plain pointer does not compile here, so the size
// cannot be given wrongly.
template <size_t N> void CopyText(char (&field)[N], const QString& text) {
    TextCodec::EncodeFixed(text, field, int(N));
}

template <size_t N> QString FieldText(const char (&field)[N]) {
    return TextCodec::DecodeField(field, int(N));
}

// The smallest square grid with room for all panes: a split of 4 gives 2, while 6 gives 3, as 2 *
// 2 is too small, and three cells stay unused.
int GridSide(int split) {
    int side = 1;
    while (side * side < split)
        ++side;
    return side;
}

} // namespace

CSimDecoder::CSimDecoder(const SimDecoderConfig& config) : m_config(config) {
    // -1 means that the output shows its layout and no single channel.
    m_single.fill(-1);
    m_net.byVideoStandard = 1;
    m_net.byLanguage = 1;
    m_net.bySerialProtocol = 1;
    m_net.bySerialAddress = 1;
    m_net.nBaudRate = 9600;
    CopyText(m_net.szAddress, config.address);
    CopyText(m_net.szSubnetMask, config.subnetMask);
    CopyText(m_net.szGateway, config.gateway);
    // A box without a name server or DDNS holds the empty address.
    CopyText(m_net.szDns, config.dns.isEmpty() ? QStringLiteral("0.0.0.0") : config.dns);
    CopyText(m_net.szDdnsAddress, QStringLiteral("0.0.0.0"));
    m_net.wDdnsPort = 3000;
    std::copy(config.mac.begin(), config.mac.end(), m_net.byMac);
    m_serial.byDataBits = 8;
    m_serial.byStopBits = 1;
    m_serial.bySerialAddress = 1;
    m_restart.nIntervalHours = 24;
    CopyText(m_info.szDeviceText, config.deviceText);
    m_info.nDecodingCapacity = config.capacity;
    m_info.nDisplayOutputs = config.outputs;
    m_info.wAlarmLinkColumns = uint16_t(config.alarmColumns);
    // Entries past the configured channels stay 0, since the record has a fixed size whatever the
    // box has.
    for (int i = 0; i < MARROWEL_MAX_CHANNELS; ++i)
        m_info.byChannelCapability[i] = i < config.channels ? MARROWEL_RES_1080P : 0;
    for (int i = 0; i < MARROWEL_MAX_OUTPUTS; ++i)
        m_info.nAllowedSplits[i] = i < config.outputs ? 0x3F : 0;
    m_layout.nChannels = config.channels;
    m_layout.nOutputs = config.outputs;
    for (int i = 0; i < MARROWEL_MAX_CHANNELS; ++i)
        m_layout.byResolution[i] = i < config.channels ? MARROWEL_RES_D1 : 0;
    for (int out = 0; out < MARROWEL_MAX_OUTPUTS; ++out) {
        auto& entry = m_layout.outputs[out];
        entry.nSplit = 4;
        // Every pane is marked empty first, as the loop below fills four at most and leaves out
        // channels the box does not have.
        std::fill(std::begin(entry.byPaneMap), std::end(entry.byPaneMap), MARROWEL_EMPTY_PANE);
        for (int pane = 0; pane < 4; ++pane) {
            // Channels run on across the outputs: output 1, pane 2 gets channel 6. On a box with 6
            // channels (0 to 5) that pane stays empty.
            const int channel = out * 4 + pane;
            if (out < config.outputs && channel < config.channels)
                entry.byPaneMap[pane] = uint8_t(channel);
        }
    }
    std::fill(std::begin(m_titles.byShowTitles), std::end(m_titles.byShowTitles), uint8_t(1));
    for (DECODER_OSD_BLOCK& block : m_osd.blocks) {
        block.wX = 16;
        block.wY = 520;
    }
    for (auto& display : m_display) {
        display.interfaces[0].byPresent = 1;
        display.interfaces[0].bySupported[8] = display.interfaces[0].bySupported[12] = 1;
        display.interfaces[0].byActive = 2;
        display.interfaces[0].byResolution = 8;
    }
    // The configured numbers index m_channels directly, so they must be from 0 to
    // MARROWEL_MAX_CHANNELS - 1. The text counts from 1: channel 2 reads "loop->3".
    for (int channel : config.loopChannels) {
        DECODER_LOOP_ENTRY entry{};
        CopyText(entry.szDisplayText, QStringLiteral("loop->%1").arg(channel + 1));
        entry.byDecoderChannel = uint8_t(channel);
        entry.wThree = 3;
        entry.nDwellSeconds = 10;
        m_channels[size_t(channel)].loop.push_back(entry);
    }
    // Posted last, because Tick runs on the timer's thread and reads the state set up above.
    m_thread.Post(this, kFrameIntervalMs, [this] { Tick(); });
}

// Ticks are posted under this object's address, and the same key withdraws them here. m_thread is
// then destroyed before the other members, which Tick uses.
CSimDecoder::~CSimDecoder() {
    m_thread.Cancel(this);
}

SimDecoderConfig CSimDecoder::Config() const {
    std::lock_guard lock(m_mutex);
    return m_config;
}

QString CSimDecoder::Name() const {
    std::lock_guard lock(m_mutex);
    return m_config.name;
}

// The address is compared as text, so another spelling of the same address does not match. An
// unreachable decoder matches nothing, even with the right address and port.
bool CSimDecoder::Answers(const QString& address, int port) const {
    std::lock_guard lock(m_mutex);
    return !m_unreachable && m_config.address == address && m_config.port == port;
}

bool CSimDecoder::CheckLogin(const QString& user, const QString& password) const {
    std::lock_guard lock(m_mutex);
    return m_config.user == user && m_config.password == password;
}

void CSimDecoder::RefuseConnects(bool refuse) {
    std::lock_guard lock(m_mutex);
    m_refuse = refuse;
}

bool CSimDecoder::RefusesConnects() const {
    std::lock_guard lock(m_mutex);
    return m_refuse;
}

void CSimDecoder::SetUnreachable(bool unreachable) {
    std::lock_guard lock(m_mutex);
    m_unreachable = unreachable;
}

bool CSimDecoder::Reachable() const {
    std::lock_guard lock(m_mutex);
    return !m_unreachable;
}

void CSimDecoder::FailParamReads(bool fail) {
    std::lock_guard lock(m_mutex);
    m_failReads = fail;
}

bool CSimDecoder::ParamReadsFail() const {
    std::lock_guard lock(m_mutex);
    return m_failReads;
}

// Replaces the earlier list. The setters of this class do not look at it: whoever carries out an
// SDK call has to ask WriteFails first, with exactly the same function name.
void CSimDecoder::FailWrites(const QStringList& functions) {
    std::lock_guard lock(m_mutex);
    m_failedWrites = functions;
}

bool CSimDecoder::WriteFails(const char* function) const {
    std::lock_guard lock(m_mutex);
    return m_failedWrites.contains(QLatin1String(function));
}

void CSimDecoder::SetUploadTime(int ms) {
    std::lock_guard lock(m_mutex);
    m_uploadTimeMs = ms;
}

int CSimDecoder::UploadTime() const {
    std::lock_guard lock(m_mutex);
    return m_uploadTimeMs;
}

void CSimDecoder::SetUploadResult(int result) {
    std::lock_guard lock(m_mutex);
    m_uploadResult = result;
}

int CSimDecoder::UploadResult() const {
    std::lock_guard lock(m_mutex);
    return m_uploadResult;
}

// Listeners are called with m_mutex held, so OnLinkLost must not call back into this decoder on
// the same thread. The set is emptied afterwards: a connection hears of one loss once and has to
// register again to hear of another.
void CSimDecoder::DropLink() {
    std::lock_guard lock(m_mutex);
    for (ISimListener* listener : m_listeners)
        listener->OnLinkLost();
    m_listeners.clear();
}

void CSimDecoder::AddListener(ISimListener* listener) {
    std::lock_guard lock(m_mutex);
    m_listeners.insert(listener);
}

void CSimDecoder::RemoveListener(ISimListener* listener) {
    std::lock_guard lock(m_mutex);
    m_listeners.erase(listener);
}

DECODER_NET_PARAM CSimDecoder::NetParam() const {
    std::lock_guard lock(m_mutex);
    return m_net;
}

void CSimDecoder::SetNetParam(const DECODER_NET_PARAM& record) {
    std::lock_guard lock(m_mutex);
    const auto mac = m_net.byMac;
    m_net = record;
    std::memcpy(m_net.byMac, mac, sizeof m_net.byMac); // the box keeps its MAC
}

DECODER_SERIAL_PARAM CSimDecoder::SerialParam() const {
    std::lock_guard lock(m_mutex);
    return m_serial;
}

void CSimDecoder::SetSerialParam(const DECODER_SERIAL_PARAM& record) {
    std::lock_guard lock(m_mutex);
    m_serial = record;
}

DECODER_RESTART_PLAN CSimDecoder::RestartPlan() const {
    std::lock_guard lock(m_mutex);
    return m_restart;
}

void CSimDecoder::SetRestartPlan(const DECODER_RESTART_PLAN& record) {
    std::lock_guard lock(m_mutex);
    m_restart = record;
}

DECODER_DEVICE_INFO CSimDecoder::DeviceInfo() const {
    std::lock_guard lock(m_mutex);
    return m_info;
}

// On false the caller's record is left as it was.
bool CSimDecoder::OutputLayout(DECODER_OUTPUT_LAYOUT& record) const {
    std::lock_guard lock(m_mutex);
    if (!m_config.layoutSupport)
        return false;
    record = m_layout;
    return true;
}

// The counts belong to the box and cannot be changed by a write, so a record made for another size
// is refused whole. Splits and pane maps are stored unchecked; PaneChannel bounds them when they
// are read.
bool CSimDecoder::SetOutputLayout(const DECODER_OUTPUT_LAYOUT& record) {
    std::lock_guard lock(m_mutex);
    if (!m_config.layoutSupport || record.nChannels != m_config.channels || record.nOutputs != m_config.outputs)
        return false;
    m_layout = record;
    return true;
}

DECODER_TITLE_FLAGS CSimDecoder::TitleFlags() const {
    std::lock_guard lock(m_mutex);
    return m_titles;
}

void CSimDecoder::SetTitleFlags(const DECODER_TITLE_FLAGS& record) {
    std::lock_guard lock(m_mutex);
    m_titles = record;
}

// The configured number of outputs is the limit here, not the array's size, so it must not exceed
// MARROWEL_MAX_OUTPUTS.
bool CSimDecoder::DisplayParam(int output, DECODER_DISPLAY_PARAM& record) const {
    std::lock_guard lock(m_mutex);
    if (output < 0 || output >= m_config.outputs)
        return false;
    record = m_display[size_t(output)];
    return true;
}

bool CSimDecoder::SetDisplayParam(int output, const DECODER_DISPLAY_PARAM& record) {
    std::lock_guard lock(m_mutex);
    if (output < 0 || output >= m_config.outputs)
        return false;
    m_display[size_t(output)] = record;
    return true;
}

bool CSimDecoder::AlarmLinkage(int channel, DECODER_ALARM_LINKAGE_EX& record) const {
    std::lock_guard lock(m_mutex);
    if (!ValidChannel(channel))
        return false;
    record = m_linkage[size_t(channel)];
    return true;
}

bool CSimDecoder::SetAlarmLinkage(int channel, const DECODER_ALARM_LINKAGE_EX& record) {
    std::lock_guard lock(m_mutex);
    if (!ValidChannel(channel))
        return false;
    m_linkage[size_t(channel)] = record;
    return true;
}

DECODER_ALARM_OSD_EX CSimDecoder::AlarmOsd() const {
    std::lock_guard lock(m_mutex);
    return m_osd;
}

void CSimDecoder::SetAlarmOsd(const DECODER_ALARM_OSD_EX& record) {
    std::lock_guard lock(m_mutex);
    m_osd = record;
}

int CSimDecoder::ChannelCount() const {
    std::lock_guard lock(m_mutex);
    return m_config.channels;
}

void CSimDecoder::SaveParams() {
    std::lock_guard lock(m_mutex);
    ++m_saveCount;
}

int CSimDecoder::SaveCount() const {
    std::lock_guard lock(m_mutex);
    return m_saveCount;
}

// The address is kept twice, in m_config for Answers and in m_net for NetParam, and both change
// under one lock so that no reader sees them differ halfway. Open connections are not dropped
// here.
void CSimDecoder::SetNetwork(const QString& name, const QString& address, const QString& mask,
                             const QString& gateway, const QString& searchText, const QString& dns, int secondPort,
                             int port, int thirdPort) {
    std::lock_guard lock(m_mutex);
    m_config.name = name;
    m_config.address = address;
    m_config.subnetMask = mask;
    m_config.gateway = gateway;
    m_config.searchText = searchText;
    m_config.dns = dns;
    m_config.secondPort = secondPort;
    m_config.port = port;
    m_config.thirdPort = thirdPort;
    CopyText(m_net.szAddress, address);
    CopyText(m_net.szSubnetMask, mask);
    CopyText(m_net.szGateway, gateway);
    CopyText(m_net.szDns, dns);
}

// Looks the camera up as a client would: the server must be found at the address and port, accept
// the login (0 is success) and have the channel. If one of these fails the text is empty.
QString CSimDecoder::CameraOf(const DECODER_CAMERA_REQUEST& request) {
    const QString address = FieldText(request.szServerAddress);
    std::shared_ptr<CSimServer> server = CSimSite::Instance().FindServer(address, request.wServerPort);
    if (!server || server->CheckLogin(FieldText(request.szUser), FieldText(request.szPassword)) != 0 ||
        !server->HasChannel(request.byCameraChannel))
        return QString();
    return server->Name() + QStringLiteral("->") + server->ChannelName(request.byCameraChannel);
}

QString CSimDecoder::LoopStepText(const DECODER_LOOP_ENTRY& entry) {
    return FieldText(entry.szDisplayText);
}

bool CSimDecoder::StartDecode(int channel, const DECODER_CAMERA_REQUEST& request) {
    // Resolved before the lock is taken, so m_mutex is not held while the site and a server are
    // asked. The text is fixed at this moment; a camera renamed later keeps its old name until the
    // next start.
    const QString shown = CameraOf(request);
    std::lock_guard lock(m_mutex);
    if (!ValidChannel(channel))
        return false;
    Channel& state = m_channels[size_t(channel)];
    // Decoding counts as started even when no camera was found; the channel then shows nothing,
    // but IsDecoding is true. A running loop ends, since ShownCamera would prefer it to the new
    // camera.
    state.decoding = true;
    state.looping = false;
    state.request = request;
    state.shown = shown;
    return true;
}

// A running loop is not touched and goes on showing; StopLoop ends that.
void CSimDecoder::StopDecode(int channel) {
    std::lock_guard lock(m_mutex);
    if (!ValidChannel(channel))
        return;
    Channel& state = m_channels[size_t(channel)];
    state.decoding = false;
    state.shown.clear();
}

bool CSimDecoder::IsDecoding(int channel) const {
    std::lock_guard lock(m_mutex);
    return ValidChannel(channel) && m_channels[size_t(channel)].decoding;
}

bool CSimDecoder::SetAudio(int channel, bool on, int output) {
    std::lock_guard lock(m_mutex);
    if (!ValidChannel(channel) || output < 0 || output >= m_config.outputs)
        return false;
    m_channels[size_t(channel)].listening[size_t(output)] = on;
    return true;
}

// Outputs the box does not have pass this wider check but read false, as SetAudio never sets them.
bool CSimDecoder::Listening(int channel, int output) const {
    std::lock_guard lock(m_mutex);
    return ValidChannel(channel) && ValidOutput(output) && m_channels[size_t(channel)].listening[size_t(output)];
}

bool CSimDecoder::SetTalk(int channel, bool on) {
    std::lock_guard lock(m_mutex);
    if (!ValidChannel(channel))
        return false;
    m_channels[size_t(channel)].talk = on;
    return true;
}

bool CSimDecoder::Talking(int channel) const {
    std::lock_guard lock(m_mutex);
    return ValidChannel(channel) && m_channels[size_t(channel)].talk;
}

// A split of 1 shows the channel alone. Any other value only ends the single picture: the output
// goes back to its stored layout, whose own split is not changed. The channel must be valid in
// both cases.
bool CSimDecoder::SetOutputPicture(int output, int split, int channel) {
    std::lock_guard lock(m_mutex);
    if (output < 0 || output >= m_config.outputs || !ValidChannel(channel))
        return false;
    m_single[size_t(output)] = split == 1 ? channel : -1;
    return true;
}

int CSimDecoder::SingleChannel(int output) const {
    std::lock_guard lock(m_mutex);
    return ValidOutput(output) ? m_single[size_t(output)] : -1;
}

// Returns the number of entries, so reading index 0 also tells how far to go. With three entries,
// indexes 0 to 2 return 3 and index 3 returns -1. The record is filled only when the result is
// above 0.
int CSimDecoder::GetLoopEntry(int channel, int index, DECODER_LOOP_ENTRY& record) const {
    std::lock_guard lock(m_mutex);
    if (!ValidChannel(channel))
        return -1;
    const auto& loop = m_channels[size_t(channel)].loop;
    if (loop.empty() && index == 0)
        return 0; // an empty loop: no entry, and the count
    if (index < 0 || size_t(index) >= loop.size())
        return -1;
    record = loop[size_t(index)];
    return int(loop.size());
}

bool CSimDecoder::SetLoopEntry(int channel, int index, const DECODER_LOOP_ENTRY& record) {
    std::lock_guard lock(m_mutex);
    if (!ValidChannel(channel))
        return false;
    auto& loop = m_channels[size_t(channel)].loop;
    // An index equal to the size is let through and appends: with two entries, 1 replaces the
    // last, 2 adds a third and 3 is refused. A loop thus has no gaps.
    if (index < 0 || size_t(index) > loop.size())
        return false;
    if (size_t(index) == loop.size())
        loop.push_back(record);
    else
        loop[size_t(index)] = record;
    return true;
}

bool CSimDecoder::DeleteLoopEntry(int channel, int index) {
    std::lock_guard lock(m_mutex);
    if (!ValidChannel(channel))
        return false;
    auto& loop = m_channels[size_t(channel)].loop;
    if (index < 0 || size_t(index) >= loop.size())
        return false;
    // Later entries move down by one, so a caller deleting several should start from the highest
    // index.
    loop.erase(loop.begin() + index);
    return true;
}

void CSimDecoder::ClearLoops() {
    std::lock_guard lock(m_mutex);
    for (Channel& channel : m_channels)
        channel.loop.clear();
}

// The decoding state is left alone, so after StopLoop the channel shows its decoded camera again.
int CSimDecoder::StartLoop(int channel) {
    std::lock_guard lock(m_mutex);
    if (!ValidChannel(channel))
        return -1;
    Channel& state = m_channels[size_t(channel)];
    if (state.loop.empty())
        return MARROWEL_LOOP_NOT_CONFIGURED;
    state.looping = true;
    return MARROWEL_LOOP_RUNNING;
}

bool CSimDecoder::StopLoop(int channel) {
    std::lock_guard lock(m_mutex);
    if (!ValidChannel(channel) || !m_channels[size_t(channel)].looping)
        return false;
    m_channels[size_t(channel)].looping = false;
    return true;
}

bool CSimDecoder::IsLooping(int channel) const {
    std::lock_guard lock(m_mutex);
    return ValidChannel(channel) && m_channels[size_t(channel)].looping;
}

QString CSimDecoder::ShownCamera(int channel) const {
    std::lock_guard lock(m_mutex);
    if (!ValidChannel(channel))
        return QString();
    const Channel& state = m_channels[size_t(channel)];
    // A loop goes before a decoded camera when both are on.
    if (state.looping)
        return LoopStepText(state.loop.front());
    return state.decoding ? state.shown : QString();
}

// The caller must hold m_mutex; this method reads the layout and takes no lock of its own.
int CSimDecoder::PaneChannel(int output, int pane) const {
    if (output < 0 || output >= m_config.outputs)
        return -1;
    // A single picture fills the output, so only pane 0 has a channel, whatever the layout says.
    if (m_single[size_t(output)] >= 0)
        return pane == 0 ? m_single[size_t(output)] : -1;
    const auto& entry = m_layout.outputs[output];
    // The stored split may be any number, so it is held between 1 and 16 before it limits the
    // index into the map.
    if (pane < 0 || pane >= qBound(1, entry.nSplit, 16))
        return -1;
    const int channel = entry.byPaneMap[pane];
    return ValidChannel(channel) ? channel : -1;
}

QString CSimDecoder::ShownInPane(int output, int pane) const {
    int channel = -1;
    {
        // The lock ends with this block because ShownCamera takes it again. The layout may change
        // in between; the text then belongs to the channel found first.
        std::lock_guard lock(m_mutex);
        channel = PaneChannel(output, pane);
    }
    return channel < 0 ? QString() : ShownCamera(channel);
}

QImage CSimDecoder::DrawOutput(int output, QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(16, 16, 24));
    // An empty size gives a null image, on which a painter cannot start.
    if (size.isEmpty())
        return image;
    // Stays 1 for a single picture, which then fills the whole image.
    int split = 1;
    {
        std::lock_guard lock(m_mutex);
        if (ValidOutput(output) && m_single[size_t(output)] < 0)
            split = qBound(1, m_layout.outputs[output].nSplit, 16);
    }
    // At 640 x 480 a split of 6 gives side 3 and panes of 213 x 160. Pane 4 lies in column 1, row
    // 1, at (213, 160). The pixel column left over by the division keeps the background.
    const int side = GridSide(split);
    const int paneWidth = size.width() / side;
    const int paneHeight = size.height() / side;
    QPainter painter(&image);
    const int64_t ms = QDateTime::currentMSecsSinceEpoch();
    for (int pane = 0; pane < split; ++pane) {
        const QRect rect((pane % side) * paneWidth, (pane / side) * paneHeight, paneWidth, paneHeight);
        const QString shown = ShownInPane(output, pane);
        painter.setPen(QColor(80, 80, 96));
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height,
        // so it is made smaller to stay inside the pane.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        if (shown.isEmpty())
            continue;
        painter.fillRect(rect.adjusted(1, 1, -1, -1), QColor(30, 70, 110));
        // The marker moves one pixel each 20 ms and starts over before it would leave the pane:
        // 213 pixels leave 205 positions, a round of 4.1 s. qMax prevents a division by zero in
        // panes of 8 pixels or less.
        const int x = rect.left() + int((ms / 20) % qMax(1, rect.width() - 8));
        painter.fillRect(QRect(x, rect.top() + rect.height() / 2, 8, 8), Qt::yellow);
        painter.setPen(Qt::white);
        painter.drawText(rect.adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    }
    return image;
}

// The surface is not owned and must be detached before it is destroyed. A second surface for the
// same output replaces the first.
void CSimDecoder::AttachOutput(int output, VideoSurface* surface) {
    std::lock_guard lock(m_drawMutex);
    if (surface)
        m_surfaces[output] = surface;
    else
        m_surfaces.erase(output);
}

void CSimDecoder::DetachOutput(int output) {
    AttachOutput(output, nullptr);
}

// m_drawMutex is held through all the drawing, and DrawOutput takes m_mutex inside it. Code that
// holds m_mutex must therefore not attach or detach, and PresentFrame must not do so on this
// thread.
void CSimDecoder::DrawAttached() {
    std::lock_guard lock(m_drawMutex);
    for (const auto& [output, surface] : m_surfaces)
        surface->PresentFrame(DrawOutput(output, surface->SurfaceSize()));
}

// The next tick is posted only after the drawing, so slow surfaces lower the frame rate and ticks
// do not pile up.
void CSimDecoder::Tick() {
    DrawAttached();
    m_thread.Post(this, kFrameIntervalMs, [this] { Tick(); });
}

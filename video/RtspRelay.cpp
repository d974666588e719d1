#include "video/RtspRelay.h"

extern "C" {
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/time.h>
}

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr int kTsPacketSize = 188;
constexpr int kIoBufferSize = kTsPacketSize * 64; // whole packets: readers join on a packet boundary
constexpr int kIdlePollMs = 200;

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

// One pull of the camera: the RTSP input and the transport-stream output
// whose bytes go to the relay's readers.
class CRtspRelay::Session {
    // Where each input stream goes: its output stream (-1: left out) and,
    // for video, the filter that puts the parameter sets before key frames.
    struct Route {
        int out = -1;
        AVBSFContext* parameterSets = nullptr;
    };

public:
    explicit Session(CRtspRelay& relay) : m_relay(relay) {}
    ~Session() { Close(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the camera over TCP, then over UDP; false when neither works.
    bool Open() {
        for (const char* transport : {"tcp", "udp"}) {
            if (m_relay.m_stop)
                return false;
            if (OpenInput(transport) && OpenOutput())
                return true;
            Close();
        }
        return false;
    }

    // Moves one packet of the camera to the readers; false when the stream
    // ended, failed or stalled.
    bool Pump() {
        SetDeadline(kReadTimeoutMs);
        if (av_read_frame(m_in, m_packet) < 0)
            return false;
        const int index = m_packet->stream_index;
        Route* route = index >= 0 && size_t(index) < m_routes.size() ? &m_routes[size_t(index)] : nullptr;
        // Packets before the stream's clock is known carry no time; the
        // transport stream needs one.
        if (m_packet->dts == AV_NOPTS_VALUE)
            m_packet->dts = m_packet->pts;
        // Pictures before the first key frame cannot be decoded; a player fed
        // with them falls behind and keeps dropping pictures.
        if (route && route->parameterSets && !m_keyFrameSeen && m_packet->dts != AV_NOPTS_VALUE)
            m_keyFrameSeen = (m_packet->flags & AV_PKT_FLAG_KEY) != 0;
        if (!route || route->out < 0 || m_packet->dts == AV_NOPTS_VALUE || !m_keyFrameSeen) {
            av_packet_unref(m_packet);
            return true;
        }
        av_packet_rescale_ts(m_packet, m_in->streams[index]->time_base, m_out->streams[route->out]->time_base);
        m_packet->stream_index = route->out;
        m_packet->pos = -1;
        if (!route->parameterSets)
            return Write(m_packet);
        // The camera may send its parameter sets only once, out of band: each
        // key frame gets them, so that a reader can start at any key frame.
        if (av_bsf_send_packet(route->parameterSets, m_packet) < 0) {
            av_packet_unref(m_packet);
            return true;
        }
        while (av_bsf_receive_packet(route->parameterSets, m_packet) == 0)
            Write(m_packet);
        return true;
    }

private:
    bool OpenInput(const char* transport) {
        m_in = avformat_alloc_context();
        if (!m_in)
            return false;
        m_in->interrupt_callback = {&Session::Interrupted, this};
        AVDictionary* options = nullptr;
        av_dict_set(&options, "rtsp_transport", transport, 0);
        av_dict_set(&options, "timeout", std::to_string(int64_t(kReadTimeoutMs) * 1000).c_str(), 0);
        SetDeadline(kOpenTimeoutMs);
        const int opened = avformat_open_input(&m_in, m_relay.m_url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) {
            m_in = nullptr; // freed by the failed open
            return false;
        }
        return avformat_find_stream_info(m_in, nullptr) >= 0;
    }

    // A packet the muxer refuses (a timestamp out of order) is dropped; the
    // stream goes on.
    bool Write(AVPacket* packet) {
        av_interleaved_write_frame(m_out, packet);
        avio_flush(m_out->pb);
        return true;
    }

    bool OpenOutput() {
        if (avformat_alloc_output_context2(&m_out, nullptr, "mpegts", nullptr) < 0 || !m_out)
            return false;
        bool any = false;
        m_routes.assign(m_in->nb_streams, Route{});
        for (unsigned i = 0; i < m_in->nb_streams; ++i) {
            const AVCodecParameters* in = m_in->streams[i]->codecpar;
            if (in->codec_type != AVMEDIA_TYPE_VIDEO && in->codec_type != AVMEDIA_TYPE_AUDIO)
                continue;
            AVStream* stream = avformat_new_stream(m_out, nullptr);
            if (!stream || avcodec_parameters_copy(stream->codecpar, in) < 0)
                return false;
            stream->codecpar->codec_tag = 0;
            stream->time_base = m_in->streams[i]->time_base;
            m_routes[i].out = stream->index;
            if (in->codec_type == AVMEDIA_TYPE_VIDEO && !OpenParameterSets(m_routes[i], in))
                return false;
            any = true;
        }
        if (!any)
            return false;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        if (!buffer)
            return false;
        m_out->pb = avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, &Session::WriteToReaders, nullptr);
        if (!m_out->pb) {
            av_free(buffer);
            return false;
        }
        m_packet = av_packet_alloc();
        return m_packet && avformat_write_header(m_out, nullptr) >= 0;
    }

    static bool OpenParameterSets(Route& route, const AVCodecParameters* codec) {
        const AVBitStreamFilter* filter = av_bsf_get_by_name("dump_extra");
        if (!filter || av_bsf_alloc(filter, &route.parameterSets) < 0)
            return false;
        return avcodec_parameters_copy(route.parameterSets->par_in, codec) >= 0 &&
               av_bsf_init(route.parameterSets) >= 0;
    }

    void Close() {
        av_packet_free(&m_packet);
        for (Route& route : m_routes)
            av_bsf_free(&route.parameterSets);
        m_routes.clear();
        if (m_out) {
            if (m_out->pb) {
                av_freep(&m_out->pb->buffer);
                avio_context_free(&m_out->pb);
            }
            avformat_free_context(m_out);
            m_out = nullptr;
        }
        if (m_in)
            avformat_close_input(&m_in);
        m_keyFrameSeen = false;
    }

    void SetDeadline(int ms) { m_deadline = av_gettime_relative() + int64_t(ms) * 1000; }

    static int Interrupted(void* opaque) {
        auto* session = static_cast<Session*>(opaque);
        return session->m_relay.m_stop || av_gettime_relative() > session->m_deadline;
    }

    // The muxer's bytes, whole transport packets, to every reader; a reader
    // that fails or stalls is dropped.
    static int WriteToReaders(void* opaque, uint8_t* data, int size) {
        CRtspRelay& relay = static_cast<Session*>(opaque)->m_relay;
        for (int i = 0; i < relay.m_readerCount;) {
            if (SendAll(relay.m_readers[i], data, size)) {
                ++i;
                continue;
            }
            CloseFd(relay.m_readers[i]);
            relay.m_readers[i] = relay.m_readers[--relay.m_readerCount];
        }
        return size;
    }

    static bool SendAll(int fd, const uint8_t* data, int size) {
        while (size > 0) {
            const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return false;
            data += sent;
            size -= int(sent);
        }
        return true;
    }

    CRtspRelay& m_relay;
    AVFormatContext* m_in = nullptr;
    AVFormatContext* m_out = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<Route> m_routes;
    int64_t m_deadline = 0;
    bool m_keyFrameSeen = false;
};

CRtspRelay::CRtspRelay(std::string url, StateCallback onState)
    : m_url(std::move(url)), m_onState(std::move(onState)) {
    std::fill(std::begin(m_readers), std::end(m_readers), -1);
}

CRtspRelay::~CRtspRelay() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_session.reset();
    DropAllReaders();
    CloseFd(m_listenFd);
}

bool CRtspRelay::IsRtspUrl(const std::string& url) {
    return StartsWith(url, "rtsp://") || StartsWith(url, "rtsps://");
}

bool CRtspRelay::Start() {
    if (m_thread.joinable())
        return true;
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, kMaxReaders) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        CloseFd(m_listenFd);
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
    return true;
}

std::string CRtspRelay::LocalUrl() const {
    return "tcp://127.0.0.1:" + std::to_string(m_port);
}

void CRtspRelay::Run() {
    while (!m_stop) {
        AcceptReaders();
        if (m_readerCount == 0) {
            m_session.reset(); // nobody watches: stop pulling the camera
            continue;
        }
        if (!m_session) {
            m_session = std::make_unique<Session>(*this);
            if (!m_session->Open()) {
                m_session.reset();
                SetReceiving(false);
                DropAllReaders();
                continue;
            }
            SetReceiving(true);
        }
        if (!m_session->Pump()) {
            m_session.reset();
            SetReceiving(false);
            DropAllReaders();
        }
    }
}

// Takes new readers and drops those that hung up; waits only while no
// stream is being pulled.
void CRtspRelay::AcceptReaders() {
    pollfd fds[kMaxReaders + 1];
    fds[0] = {m_listenFd, POLLIN, 0};
    for (int i = 0; i < m_readerCount; ++i)
        fds[i + 1] = {m_readers[i], POLLIN, 0};
    const int count = m_readerCount;
    if (::poll(fds, nfds_t(count + 1), m_session ? 0 : kIdlePollMs) <= 0)
        return;
    // A reader never sends: readable means it hung up.
    for (int i = count - 1; i >= 0; --i) {
        if (!(fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char byte;
        if (::recv(m_readers[i], &byte, 1, MSG_DONTWAIT) > 0)
            continue;
        CloseFd(m_readers[i]);
        m_readers[i] = m_readers[--m_readerCount];
    }
    if (!(fds[0].revents & POLLIN))
        return;
    const int reader = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (reader < 0)
        return;
    if (m_readerCount == kMaxReaders) {
        ::close(reader);
        return;
    }
    const timeval stall{kReaderStallMs / 1000, (kReaderStallMs % 1000) * 1000};
    ::setsockopt(reader, SOL_SOCKET, SO_SNDTIMEO, &stall, sizeof stall);
    m_readers[m_readerCount++] = reader;
}

void CRtspRelay::DropAllReaders() {
    for (int i = 0; i < m_readerCount; ++i)
        CloseFd(m_readers[i]);
    m_readerCount = 0;
}

void CRtspRelay::SetReceiving(bool receiving) {
    if (int(receiving) == m_receiving)
        return;
    m_receiving = int(receiving);
    if (m_onState)
        m_onState(receiving);
}

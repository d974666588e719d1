#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// Receives an RTSP stream through FFmpeg's RTSP client (TCP interleaved
// first, UDP when the server refuses TCP) and serves it, remuxed without
// decoding into an MPEG transport stream, to local readers on a loopback TCP
// port: the media library plays, records and snapshots it as a tcp:// stream.
//
// The camera is pulled only while a reader is connected: the first reader
// opens it, the last one leaving closes it; when it cannot be opened or its
// stream ends, every reader is disconnected (the media library then reports
// the end). Each change between receiving and not receiving is reported once
// to the state callback, on the relay's thread.
//
// Every wait on the camera is bounded (kOpenTimeoutMs, kReadTimeoutMs) and
// ends when the relay stops; a reader that does not take its data within
// kReaderStallMs is dropped. The URL (credentials included) is handed to the
// RTSP client only and never written anywhere.
class CRtspRelay {
public:
    static constexpr int kOpenTimeoutMs = 8000;
    static constexpr int kReadTimeoutMs = 8000;
    static constexpr int kReaderStallMs = 2000;
    static constexpr int kMaxReaders = 8;
    // The least caching a player of the relay needs: a picture of the
    // transport stream is complete only once the next one starts, and a
    // player with less keeps dropping late pictures.
    static constexpr int kMinPlayerCachingMs = 600;

    using StateCallback = std::function<void(bool receiving)>;

    explicit CRtspRelay(std::string url, StateCallback onState = {});
    ~CRtspRelay(); // stops and joins the relay's thread
    CRtspRelay(const CRtspRelay&) = delete;
    CRtspRelay& operator=(const CRtspRelay&) = delete;

    // Listens on a loopback port and starts the relay's thread; false when
    // no port could be opened.
    bool Start();
    // "tcp://127.0.0.1:<port>" once started.
    std::string LocalUrl() const;

    // rtsp:// and rtsps:// URLs go through a relay.
    static bool IsRtspUrl(const std::string& url);

private:
    class Session;

    void Run();
    void AcceptReaders();
    void DropAllReaders();
    void SetReceiving(bool receiving);

    const std::string m_url;
    const StateCallback m_onState;
    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::unique_ptr<Session> m_session;
    int m_receiving = -1; // the state last reported: -1 none yet, 0 not receiving, 1 receiving
    int m_readers[kMaxReaders];
    int m_readerCount = 0;
};

#pragma once

#include "common/Object.h"
#include "platform/marrowel/Marrowel.h"

#include <QString>

#include <array>
#include <cstdint>

class CTermCamera;
class CTermDecoder;

// One decoding channel of a decoder: the camera assigned to it, what it
// does (decode, loop, listen, talk) and the operations behind the wall's
// buttons. Interface thread only. Deleting a channel sends its decoder a
// stop for it first.
class CTermDecChan : public CObject {
    DECLARE_SERIAL(CTermDecChan)

public:
    CTermDecChan() = default;
    ~CTermDecChan() override;
    CTermDecChan(const CTermDecChan&) = delete;
    CTermDecChan& operator=(const CTermDecChan&) = delete;

    // The channel record of decoder.cfg; loading re-binds the camera.
    void Serialize(CArchive& ar) override;

    // Binds the channel to the process tree's camera (server id, camera
    // channel) when its server still has the stored name, or whatever the
    // name when forced.
    void ResolveCamera(bool force);
    void StartStopDecoding(bool start, bool quiet, bool force);
    void StartStopLoop(bool start);
    void ShowStatus();
    void ToggleAudio(int output);
    void ToggleTalk();
    void SendPtz(int code, int parameter);
    int GetPtzFlag() const;
    void SetPtzFlag(int* value);
    // The decode request for the camera; always true.
    bool BuildCameraRequest(const CTermCamera* camera, DECODER_CAMERA_REQUEST* request) const;

    CTermDecoder* m_pOwner = nullptr;
    QString m_strServerName;
    int32_t m_nCameraChannel = 0;
    int32_t m_nServerId = 0;
    std::array<int32_t, 16> m_bListening{};
    int32_t m_bTalk = 0;
    int32_t m_bDecoding = 0;
    int32_t m_bLoop = 0;
    CTermCamera* m_pCamera = nullptr;
    int32_t m_nReserved1 = -1;
    QString m_strName;
    int32_t m_nIndex = -1;
    int32_t m_nReserved2 = 0;
    int32_t m_nCapability = 0;
    int32_t m_nResolution = 0;
    int32_t m_nPtzFlag = 0;

private:
    int State() const;
    int Handle() const;
    QString CameraPath() const;
    void Status(const QString& text);
};

#pragma once

#include "common/Object.h"
#include "tvwall/DecoderAlarmLink.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CTermDecoder;
class QIODevice;

// The TV wall's decoders, the wall canvas's scroll state and the alarm-link
// rules, stored in decoder.cfg in the program folder (owner-only: it holds
// the decoders' passwords). One instance per process (g_pDecoderGroup),
// owned by the main window, deleted after every window that points into
// it; interface thread only, no lock.
class CDeCoderGroup : public CObject {
    DECLARE_SERIAL(CDeCoderGroup)

public:
    static constexpr int32_t kFormatTag = -15;
    static constexpr const char* kFileName = "decoder.cfg";

    CDeCoderGroup();
    ~CDeCoderGroup() override;
    CDeCoderGroup(const CDeCoderGroup&) = delete;
    CDeCoderGroup& operator=(const CDeCoderGroup&) = delete;

    // Header, rules, decoders. A read that fails part-way keeps the header
    // values and rules read so far and throws; the caller drops the
    // decoders.
    void Serialize(CArchive& ar) override;

    // Reads the file (decoder.cfg in the program folder for an empty path).
    // A missing file leaves the defaults; a short, foreign or damaged one is
    // kept as <name>.bad, a damaged one after its decoders were dropped and
    // the removal counter reset. Nothing is written back.
    void Load(const QString& path = QString());
    // Writes the group atomically (owner-only); errors are swallowed. Does
    // nothing while the program exits to restart.
    void Save(const QString& path = QString());
    static void SetExitingForRestart(bool restarting);

    CTermDecoder* FindByName(const QString& name) const;
    CTermDecoder* FindByAddress(const QString& address) const;
    CTermDecoder* AddDecoder(std::unique_ptr<CTermDecoder> decoder);
    void RemoveDecoder(CTermDecoder* decoder);
    // Binds every decoding channel to the process tree's camera again (after
    // the tree was replaced); a channel whose camera is gone keeps none.
    void ResolveCameras();

    int32_t m_nFormatTag = kFormatTag;
    int32_t m_nFormatValue = 1;
    int32_t m_nRemovalCounter = 0;
    std::vector<std::unique_ptr<CTermDecoder>> m_listDecoders;
    int32_t m_nVScroll = 50;
    int32_t m_nHScroll = 0;
    int32_t m_nWallExtent = 200;
    std::vector<std::unique_ptr<DECODER_ALARM_LINK>> m_vecAlarmLinks;

private:
    static QString FileName(const QString& path);
    bool ReadFrom(QIODevice& file);
    void TransferRules(CArchive& ar);
};

// The process-wide decoder model, owned by the main window.
extern CDeCoderGroup* g_pDecoderGroup;

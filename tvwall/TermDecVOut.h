#pragma once

#include "common/Object.h"

#include <QString>

#include <array>
#include <cstdint>

class CTermDecChan;
class CTermDecoder;
class IDecoderOutputWindow;

// One video output of a decoder: its split layout and its window on the
// wall. Windows are not owned.
class CTermDecVOut : public CObject {
    DECLARE_SERIAL(CTermDecVOut)

public:
    CTermDecVOut();
    CTermDecVOut(const CTermDecVOut&) = delete;
    CTermDecVOut& operator=(const CTermDecVOut&) = delete;

    void Serialize(CArchive& ar) override;

    // The channel a pane names; null for an empty pane or a channel the
    // decoder does not have.
    CTermDecChan* GetPaneChannel(int pane) const;
    // The channel of the run-mode window's selected pane, else null.
    CTermDecChan* GetSelectedChannel() const;
    // The output shows the selected pane's channel alone, or its layout.
    void SelectChannel(bool single);

    CTermDecoder* m_pOwner = nullptr;
    IDecoderOutputWindow* m_pRunWnd = nullptr;
    IDecoderOutputWindow* m_pSetWnd = nullptr;
    int32_t m_nSplit = 4;
    std::array<uint8_t, 16> m_byPaneMap;
    int32_t m_nOutput = 0;
    int32_t m_nAllowedSplits = 1;
    std::array<uint8_t, 16> m_byResolution{};
    int32_t m_bPlaced = 0;
    int32_t m_nWidth = 150;
    int32_t m_nHeight = 150;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    QString m_strName;
    int32_t m_bMaximised = 0;
    int32_t m_nSelectedPane = -1;
};

/*
 * Derives the panel's state from one output and one pane in a single pass. The label grows from
 * decoder to output to channel, and two early returns leave every flag false when the pane has no
 * channel or is not in use.
 */
#include "tvwall/WallPanelStatus.h"

#include "common/Lang.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/TermDecVOut.h"
#include "tvwall/TermDecoder.h"
#include "tvwall/WallLayout.h"

namespace {
constexpr unsigned kCurrentDecoderText = 687; // "当前解码器:"
constexpr unsigned kChannelText = 515;        // "通道%d"
} // namespace

WALL_PANEL_STATUS ComputePanelStatus(const CTermDecVOut& output, int selectedPane)
{
    WALL_PANEL_STATUS status;
    const QString decoder = output.m_pOwner ? output.m_pOwner->m_strName : QString();
    status.label = QStringLiteral(" ") + GetLangString(kCurrentDecoderText) + decoder + QStringLiteral("->") +
                   output.m_strName;
    const CTermDecChan* channel = output.GetPaneChannel(selectedPane);
    if (!channel)
        return status;
    // The index counts from 0 and the text from 1: index 0 reads as channel 1.
    status.label += QStringLiteral("->") + FormatLangString(kChannelText, channel->m_nIndex + 1);
    if (!WallLayout::PaneInUse(output, selectedPane))
        return status;
    status.play = !channel->m_bDecoding;
    status.stop = channel->m_bDecoding;
    status.loop = !channel->m_bLoop;
    status.loopStop = channel->m_bLoop;
    // An output number below 0 or past the listening flags leaves audioKnown false, and the short
    // circuit below then skips the read.
    status.audioKnown = output.m_nOutput >= 0 && output.m_nOutput < int(channel->m_bListening.size());
    status.audioOn = status.audioKnown && channel->m_bListening[size_t(output.m_nOutput)];
    return status;
}

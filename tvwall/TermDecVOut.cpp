/*
 * Saves one video output and turns a pane number into a decoder channel: the pane map holds a
 * channel index for each pane, and the owning decoder looks that index up in its channel list.
 * Channel selection starts from the run window's current pane, so it does nothing while no such
 * window is attached. Owner and window pointers stay out of the archive and must be set again
 * after loading.
 */
#include "tvwall/TermDecVOut.h"

#include "common/Archive.h"
#include "model/TreeArchiveFormat.h"
#include "platform/marrowel/Marrowel.h"
#include "tvwall/IDecoderOutputWindow.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/TermDecoder.h"

IMPLEMENT_SERIAL(CTermDecVOut, 0)

CTermDecVOut::CTermDecVOut()
{
    m_byPaneMap.fill(MARROWEL_EMPTY_PANE);
}

void CTermDecVOut::Serialize(CArchive& ar)
{
    // The sequence of these transfers is the record's format, so reordering a list would misread
    // stored files.
    for (int32_t* value : {&m_nWidth, &m_nHeight, &m_nX, &m_nY})
        Transfer(ar, *value);
    Transfer(ar, m_strName);
    for (int32_t* value : {&m_nOutput, &m_nSplit, &m_bPlaced, &m_nAllowedSplits, &m_bMaximised, &m_nSelectedPane})
        Transfer(ar, *value);
    for (uint8_t& entry : m_byPaneMap)
        Transfer(ar, entry);
    for (uint8_t& code : m_byResolution)
        Transfer(ar, code);
}

CTermDecChan* CTermDecVOut::GetPaneChannel(int pane) const
{
    if (!m_pOwner || pane < 0 || pane >= int(m_byPaneMap.size()) || m_byPaneMap[size_t(pane)] == MARROWEL_EMPTY_PANE)
        return nullptr;
    return m_pOwner->Channel(m_byPaneMap[size_t(pane)]);
}

CTermDecChan* CTermDecVOut::GetSelectedChannel() const
{
    return m_pRunWnd ? GetPaneChannel(m_pRunWnd->SelectedPane()) : nullptr;
}

void CTermDecVOut::SelectChannel(bool single)
{
    if (!m_pOwner || m_pOwner->m_nState == CTermDecoder::kClosed || !m_pRunWnd)
        return;
    const int pane = m_pRunWnd->SelectedPane();
    if (pane < 0 || pane >= int(m_byPaneMap.size()) || m_byPaneMap[size_t(pane)] == MARROWEL_EMPTY_PANE)
        return;
    // With channel 5 in the selected pane, single sends split 1 and channel 5; otherwise the
    // window's own split goes with channel 5.
    MarrowelSetOutputPicture(m_pOwner->m_nHandle, m_nOutput, single ? 1 : m_pRunWnd->Split(), m_byPaneMap[size_t(pane)]);
    m_bMaximised = single ? 1 : 0;
}

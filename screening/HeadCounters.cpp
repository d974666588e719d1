/*
 * Keeps three head counts and writes them into labels owned elsewhere. The labels are held as
 * QPointers, so a destroyed one turns null and is skipped.
 */
#include "screening/HeadCounters.h"

#include "common/Lang.h"
#include "model/SysParam.h"

#include <QLabel>

namespace {
constexpr unsigned kTotalText = 1005;
constexpr unsigned kAbnormalText = 1006;
constexpr unsigned kNormalText = 1007;
} // namespace

void CHeadCounters::SetCaptions(const CAPTIONS& captions) {
    m_total = captions.total;
    m_abnormal = captions.abnormal;
    m_normal = captions.normal;
}

void CHeadCounters::SetTotal(int total) {
    m_nTotal = total;
    Show();
}

void CHeadCounters::Reset() {
    if (!g_pSysParam || !g_pSysParam->HEADCOUNT)
        return;
    m_nTotal = m_nAbnormal = m_nNormal = 0;
    Show();
}

void CHeadCounters::Show() {
    // The total caption decides for all three. While it is hidden the numbers still change, and
    // the texts stay old until the next Show.
    if (!m_total || !m_total->isVisible())
        return;
    m_total->setText(FormatLangString(kTotalText, m_nTotal));
    if (m_abnormal)
        m_abnormal->setText(FormatLangString(kAbnormalText, m_nAbnormal));
    if (m_normal)
        m_normal->setText(FormatLangString(kNormalText, m_nNormal));
}

/*
 * Computes pane rectangles from a split and a window size, decides whether a pane stands for a
 * shown channel, and picks the text for a connection state. The functions keep no state: results
 * depend on the arguments, the output and its owning decoder, and the language strings. Pane
 * numbers in the rectangles are the same indexes that the output's pane map uses.
 */
#include "tvwall/WallLayout.h"

#include "common/Lang.h"
#include "platform/marrowel/Marrowel.h"
#include "tvwall/TermDecVOut.h"
#include "tvwall/TermDecoder.h"

namespace WallLayout {

namespace {

constexpr int kLeft = 5;
constexpr int kTop = 5;
constexpr unsigned kReconnectingText = 700; // "已断开,自动重连"
constexpr unsigned kConnectingText = 701;   // "连接中"
constexpr unsigned kConnectedText = 369;    // "已连接"
constexpr unsigned kFailedText = 268;       // "连接失败"
constexpr unsigned kConnectFailedText = 699;

// A large pane 0 of (n - 1) x (n - 1) cells, the others clockwise around it:
// down the right column, then right to left along the bottom row.
std::vector<PanePlace> AroundLarge(int cells, int w, int h)
{
    // For cells 3 and an area of 300 x 300, a cell is 100 and pane 0 is 200 x 200. Panes 1 to 3
    // stand at x 205 from top to bottom, then pane 4 at x 105 and pane 5 at x 5 along the bottom,
    // six in all; cells 4 gives eight. Pixels left over by the division stay unused.
    const int a = w / cells;
    const int b = h / cells;
    const int big = cells - 1;
    std::vector<PanePlace> places{{0, QRect(kLeft, kTop, big * a, big * b)}};
    int pane = 1;
    for (int row = 0; row < cells; ++row)
        places.push_back({pane++, QRect(kLeft + big * a, kTop + row * b, a, b)});
    for (int column = big - 1; column >= 0; --column)
        places.push_back({pane++, QRect(kLeft + column * a, kTop + big * b, a, b)});
    return places;
}

} // namespace

std::vector<PanePlace> PanePlaces(int split, int width, int height)
{
    // The space held back here covers the offset of 5 on the left and top as well as the right and
    // bottom margins.
    const int w = width - 8;
    const int h = height - 30;
    switch (split) {
    case 4: {
        const int a = w / 2;
        const int b = h / 2;
        return {{0, QRect(kLeft, kTop, a, b)},
                {1, QRect(kLeft + a, kTop, a, b)},
                {2, QRect(kLeft, kTop + b, a, b)},
                {3, QRect(kLeft + a, kTop + b, a, b)}};
    }
    case 6:
        return AroundLarge(3, w, h);
    case 8:
        return AroundLarge(4, w, h);
    case 9: {
        std::vector<PanePlace> places;
        // Remainder gives the column and quotient the row: pane 5 lands in column 2, row 1, the
        // right end of the middle row.
        for (int pane = 0; pane < kPanes; ++pane)
            places.push_back({pane, QRect(kLeft + pane % 3 * (w / 3), kTop + pane / 3 * (h / 3), w / 3, h / 3)});
        return places;
    }
    default:
        return {{0, QRect(kLeft, kTop, w, h)}};
    }
}

QRect MaximisedRect(int width, int height)
{
    return QRect(kLeft, kTop, width - 10, height - 30);
}

bool PaneInUse(const CTermDecVOut& output, int pane)
{
    if (pane < 0 || pane >= int(output.m_byPaneMap.size()))
        return false;
    const uint8_t channel = output.m_byPaneMap[size_t(pane)];
    if (channel == MARROWEL_EMPTY_PANE)
        return false;
    // A generated layout counts every mapped pane as in use, even when the channel's resolution
    // code is 0; an output without an owner depends on the code alone.
    const bool generated = output.m_pOwner && output.m_pOwner->m_bLayoutGenerated;
    // The size test comes first because a pane map byte can exceed the 16 resolution entries.
    return generated || (channel < output.m_byResolution.size() && output.m_byResolution[channel] != 0);
}

QString RefreshStateText(int state)
{
    switch (state) {
    case CTermDecoder::kClosed:
        return GetLangString(kReconnectingText) + QStringLiteral(".....");
    case CTermDecoder::kConnecting:
        return GetLangString(kConnectingText) + QStringLiteral("......");
    case CTermDecoder::kConnected:
        return GetLangString(kConnectedText);
    default:
        return GetLangString(kFailedText);
    }
}

QString ConnectStateText(int state)
{
    switch (state) {
    case CTermDecoder::kClosed:
    case CTermDecoder::kConnecting:
    case CTermDecoder::kConnected:
        return RefreshStateText(state);
    // State 4 is not in the decoder's State enum and clears the text here, while RefreshStateText
    // gives it the failure text.
    case 4:
        return QString();
    default:
        return GetLangString(kConnectFailedText);
    }
}

} // namespace WallLayout

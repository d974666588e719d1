/*
 * Models the editing of a decoder's channel resolutions, output splits, pane assignments and
 * display modes on a copy of its data. FromDecoder fills the copy and selects the first output;
 * ApplyTo stores the edited parts back. Each resolution costs units from one shared capacity, so a
 * choice for one channel resets those after it and may fill them again. The number of usable
 * channels that results limits what panes may show, and panes beyond it are emptied. The split,
 * pane and display methods work on the output chosen by SelectOutput, where -1 means none.
 */
#include "tvwall/DecoderChannelForm.h"

#include <algorithm>

namespace {

// The two tables run in parallel, indexed by list entry: entry 2 costs 3 units and is stored as
// the 720P code. Entry 0 means no resolution and costs nothing.
constexpr int kUnits[] = {0, 1, 3, 7};
constexpr uint8_t kCodes[] = {0, MARROWEL_RES_D1, MARROWEL_RES_720P, MARROWEL_RES_1080P};
constexpr int kSplitPanes[] = {1, 4, 6, 8, 9, 16};

// The largest entry whose units fit.
int EntryWithin(int units)
{
    // With 5 units the result is entry 2, as 3 fits and 7 does not. Zero or negative units give
    // entry 0.
    int entry = 0;
    for (int e = 1; e < 4; ++e)
        if (kUnits[e] <= units)
            entry = e;
    return entry;
}

int EntryOfUnits(int units)
{
    // Needs an exact match, unlike EntryWithin: 5 units give 0 here.
    for (int e = 0; e < 4; ++e)
        if (kUnits[e] == units)
            return e;
    return 0;
}

} // namespace

int DecoderChannelForm::EntryOfCode(int code)
{
    // Starts at 1 so that unknown codes fall through to entry 0.
    for (int e = 1; e < 4; ++e)
        if (kCodes[e] == code)
            return e;
    return 0;
}

uint8_t DecoderChannelForm::CodeOfEntry(int entry)
{
    return entry >= 0 && entry < 4 ? kCodes[entry] : 0;
}

int DecoderChannelForm::UnitsOfEntry(int entry)
{
    return entry >= 0 && entry < 4 ? kUnits[entry] : 0;
}

int DecoderChannelForm::PanesOfSplitEntry(int entry)
{
    return entry >= 0 && entry < kSplitEntries ? kSplitPanes[entry] : 4;
}

int DecoderChannelForm::EntryOfSplit(int split)
{
    for (int e = 0; e < kSplitEntries; ++e)
        if (kSplitPanes[e] == split)
            return e;
    return -1;
}

std::array<QRect, DecoderChannelForm::kPanes> DecoderChannelForm::CellRects(int split, const QRect& area)
{
    std::array<QRect, kPanes> rects{};
    const int w = area.width();
    const int h = area.height();
    const QPoint o = area.topLeft();
    const auto grid = [&](int side) {
        // Cells run row by row. The integer division leaves spare pixels unused at the right and
        // bottom: a width of 100 in three columns gives 33 each and 1 left over.
        for (int i = 0; i < side * side; ++i)
            rects[size_t(i)] = QRect(o.x() + (i % side) * (w / side), o.y() + (i / side) * (h / side), w / side,
                                     h / side);
    };
    // One big cell at the top left, a column of small ones on the right and
    // a row of them at the bottom, filled from the right.
    const auto corner = [&](int side) {
        const int cw = w / side;
        const int ch = h / side;
        rects[0] = QRect(o, QSize((side - 1) * cw, (side - 1) * ch));
        for (int r = 0; r < side; ++r)
            rects[size_t(1 + r)] = QRect(o.x() + (side - 1) * cw, o.y() + r * ch, cw, ch);
        // With side 3 the right column takes cells 1 to 3, then c = 0 gives cell 5 at the left and
        // c = 1 cell 4 beside it. Side 4 fills cells 0 to 7 the same way.
        for (int c = 0; c < side - 1; ++c)
            rects[size_t(2 * side - 1 - c)] = QRect(o.x() + c * cw, o.y() + (side - 1) * ch, cw, ch);
    };
    switch (split) {
    case 4: grid(2); break;
    case 6: corner(3); break;
    case 8: corner(4); break;
    case 9: grid(3); break;
    case 16: grid(4); break;
    // Any other split shows one cell over the whole area; unused rectangles stay null.
    default: rects[0] = area; break;
    }
    return rects;
}

QString DecoderChannelForm::DisplayResolutionName(int code)
{
    static const char* const kNames[] = {
        "320*240", "640*480", "800*600", "1024*768", "1280*1024", "1600*1200", "1280*720", "1920*1080",
        "800*600", "1024*768", "1280*720,50HZ", "1280*720, 60HZ", "1920*1080, 50HZ", "1920*1080, 60HZ",
        "240*192", "480*352", "480*272", "1280*960,50HZ", "1280*960,60Hz", "1920*1080,30HZ", "1920*1080,50HZ",
        "1920*1080,60HZ", "1280*1024,75HZ", "1280*800,60HZ", "1280*800,75HZ", "1400*1050,60HZ SXGA+",
        "1400*1050,75HZ SXGA+", "1440*900,60HZ WXGA+", "1680*1050,60HZ WSXGA+", "1920*1080,60HZ WSUVGA+",
        "1366*768,60HZ", "1280*800,60HZ", "1280*720,60HZ", "1360*768, 60HZ", "1280*720,25HZ", "1280*720,30HZ",
        "1920*1080,25HZ", "1600*1200,25HZ"};
    constexpr int kFirst = 5;
    // The table position is the code minus 5, so code 12 is "1920*1080". An entry inserted in the
    // middle would shift every name after it.
    const int index = code - kFirst;
    return index >= 0 && index < int(std::size(kNames)) ? QString::fromLatin1(kNames[index]) : QString();
}

QString DecoderChannelForm::InterfaceName(int slot)
{
    return slot == 0 ? QStringLiteral("VGA") : slot == 1 ? QStringLiteral("HDMI") : QString();
}

DecoderChannelForm DecoderChannelForm::FromDecoder(const CTermDecoder& decoder)
{
    DecoderChannelForm form;
    form.strName = decoder.m_strName;
    form.nChannelCount = decoder.m_nChannelCount;
    form.nOutputCount = int(decoder.m_listOutputs.size());
    form.bLayoutGenerated = decoder.m_bLayoutGenerated != 0;
    form.nCapacity = decoder.m_nDecodingCapacity;
    form.nAllowedSplits = decoder.m_nAllowedSplits;
    form.layouts = decoder.m_layouts;
    form.byResolution = decoder.m_byChannelResolution;
    form.byCapability = decoder.m_byChannelCapability;
    form.display = decoder.m_display;

    const bool editable = !form.bLayoutGenerated;
    int units = 0;
    int usable = form.nChannelCount;
    for (int i = 0; i < form.ListedChannels(); ++i) {
        const int entry = EntryOfCode(form.byResolution[size_t(i)]);
        form.channelEntry[size_t(i)] = entry;
        // The first channel without a resolution ends the walk. With entries 3, 1, 0 the first two
        // cost 7 + 1 units and the usable count becomes 2; the third can be edited only if the
        // capacity exceeds 8.
        if (entry == 0) {
            form.channelEnabled[size_t(i)] = editable && units < form.nCapacity;
            usable = i;
            break;
        }
        units += kUnits[entry];
        form.channelEnabled[size_t(i)] = editable;
    }
    // A generated layout counts every channel as usable, whatever the walk found.
    form.nUsableChannels = form.bLayoutGenerated ? form.nChannelCount : usable;
    form.SelectOutput(form.nOutputCount > 0 ? 0 : -1);
    return form;
}

void DecoderChannelForm::ApplyTo(CTermDecoder& decoder)
{
    // Drops panes beyond the usable channels before the layouts are copied. The name, channel
    // count and display records are not stored back.
    SetUsableChannels(nUsableChannels);
    for (int i = 0; i < kListedChannels; ++i)
        byResolution[size_t(i)] = CodeOfEntry(channelEntry[size_t(i)]);
    decoder.m_nAllowedSplits = nAllowedSplits;
    decoder.m_layouts = layouts;
    decoder.m_nDecodingCapacity = nCapacity;
    decoder.m_byChannelCapability = byCapability;
    decoder.m_byChannelResolution = byResolution;
}

int DecoderChannelForm::ListedChannels() const
{
    return std::clamp(nChannelCount, 0, kListedChannels);
}

int DecoderChannelForm::MaxUnits(int channel) const
{
    // The channel must be a valid index. An unknown capability code gives 0 units, which permits
    // no resolution.
    return kUnits[EntryOfCode(byCapability[size_t(channel)])];
}

int DecoderChannelForm::UnitsBefore(int channel) const
{
    int units = 0;
    for (int i = 0; i < channel; ++i)
        units += kUnits[channelEntry[size_t(i)]];
    return units;
}

std::optional<unsigned> DecoderChannelForm::ChooseResolution(int k, int entry)
{
    // No value means there is no message to show, both for arguments ignored here and for a choice
    // taken as asked.
    if (k < 0 || k >= ListedChannels() || entry < 0 || entry > 3)
        return std::nullopt;
    int& chosen = channelEntry[size_t(k)];
    // A channel may have a resolution only if every channel before it has one, which keeps the
    // usable channels in one run from 0.
    for (int i = 0; i < k; ++i) {
        if (channelEntry[size_t(i)] == 0) {
            chosen = 0;
            return kOrderText;
        }
    }
    std::optional<unsigned> notice;
    chosen = entry;
    if (kUnits[chosen] > MaxUnits(k)) {
        chosen = EntryWithin(MaxUnits(k));
        notice = kChannelLimitText;
    }
    const int before = UnitsBefore(k);
    // The device's capacity is tested after the channel's own limit, so its notice replaces the
    // earlier one when both apply.
    if (before + kUnits[chosen] > nCapacity) {
        chosen = EntryWithin(nCapacity - before);
        notice = kDeviceLimitText;
    }
    // Later choices were made against the old remainder, so they are cleared before it is shared
    // out again.
    for (int j = k + 1; j < kListedChannels; ++j) {
        channelEntry[size_t(j)] = 0;
        channelEnabled[size_t(j)] = false;
    }
    int usable = chosen > 0 ? k + 1 : k;
    if (nCapacity - before - kUnits[chosen] > 0 && chosen > 0) {
        // The following channels take what is left, each up to its maximum.
        usable = ListedChannels();
        // With capacity 10, 3 units chosen for channel 0 and maximums of 7, channel 1 takes the
        // remaining 7. Channel 2 finds nothing left, is disabled and sets the usable count to 2.
        for (int j = k + 1; j < ListedChannels(); ++j) {
            const int rest = nCapacity - UnitsBefore(j);
            // With 5 units left and a maximum of 7 no entry costs exactly 5, so the channel stays
            // at 0 but enabled, and the user can pick a smaller resolution.
            const int next = rest <= 0 ? 0 : EntryOfUnits(std::min(MaxUnits(j), rest));
            channelEntry[size_t(j)] = next;
            if (next == 0) {
                channelEnabled[size_t(j)] = rest > 0;
                usable = j;
                break;
            }
            channelEnabled[size_t(j)] = true;
        }
    }
    SetUsableChannels(usable);
    bNeedsReboot = true;
    return notice;
}

void DecoderChannelForm::SetUsableChannels(int count)
{
    nUsableChannels = count;
    // Covers every output, not just the selected one, since all of them draw on the same channels.
    for (int out = 0; out < nOutputCount && out < CTermDecoder::kMaxOutputs; ++out)
        for (uint8_t& pane : layouts[size_t(out)].byPaneMap)
            if (pane != MARROWEL_EMPTY_PANE && pane >= count)
                pane = MARROWEL_EMPTY_PANE;
}

void DecoderChannelForm::SelectOutput(int output)
{
    nOutput = output >= 0 && output < nOutputCount ? output : -1;
    nSplitEntry = nOutput < 0 ? -1 : EntryOfSplit(Split());
}

int DecoderChannelForm::Split() const
{
    return nOutput < 0 ? 0 : layouts[size_t(nOutput)].nSplit;
}

bool DecoderChannelForm::SplitAllowed(int entry) const
{
    // Bit n of the output's mask permits split entry n: a mask of binary 10011 permits 1, 4 and 9
    // panes.
    return nOutput >= 0 && entry >= 0 && entry < kSplitEntries && (nAllowedSplits[size_t(nOutput)] >> entry & 1);
}

std::optional<unsigned> DecoderChannelForm::ChooseSplit(int entry)
{
    if (nOutput < 0)
        return std::nullopt;
    if (!SplitAllowed(entry)) {
        // Puts the selection back to the split still stored in the layout.
        nSplitEntry = EntryOfSplit(Split());
        return kSplitRefusedText;
    }
    CTermDecoder::OutputLayout& layout = layouts[size_t(nOutput)];
    const int split = PanesOfSplitEntry(entry);
    // Panes beyond the new split are emptied, as AssignPane searches all of them and a channel
    // left in a hidden pane would count as taken. Going from 9 to 4 clears panes 4 to 15.
    std::fill(layout.byPaneMap.begin() + split, layout.byPaneMap.end(), MARROWEL_EMPTY_PANE);
    layout.nSplit = split;
    nSplitEntry = entry;
    bNeedsReboot = true;
    return std::nullopt;
}

int DecoderChannelForm::PaneChannel(int pane) const
{
    if (nOutput < 0 || pane < 0 || pane >= kPanes)
        return -1;
    const int channel = layouts[size_t(nOutput)].byPaneMap[size_t(pane)];
    return channel < nUsableChannels ? channel : -1;
}

int DecoderChannelForm::AssignPane(int pane, int channel)
{
    if (nOutput < 0 || pane < 0 || pane >= kPanes)
        return -1;
    bNeedsReboot = true;
    std::array<uint8_t, 16>& map = layouts[size_t(nOutput)].byPaneMap;
    // Emptied before the search, so the pane's own old channel is not found as a duplicate. A
    // refused channel therefore leaves the pane empty: if channel 2 is in pane 0, assigning it to
    // pane 3 clears pane 3 and returns -1.
    map[size_t(pane)] = MARROWEL_EMPTY_PANE;
    if (channel < 0 || channel >= nUsableChannels)
        return -1;
    for (int other = 0; other < kPanes; ++other)
        if (map[size_t(other)] == channel)
            return -1;
    map[size_t(pane)] = uint8_t(channel);
    return channel;
}

std::vector<int> DecoderChannelForm::Interfaces() const
{
    std::vector<int> present;
    if (nOutput < 0)
        return present;
    for (int i = 0; i < 8; ++i)
        if (display[size_t(nOutput)].interfaces[i].byPresent)
            present.push_back(i);
    return present;
}

int DecoderChannelForm::ActiveInterface() const
{
    // The value 2 marks the interface in use, matching what DisplayWith writes.
    for (int slot : Interfaces())
        if (display[size_t(nOutput)].interfaces[slot].byActive == 2)
            return slot;
    return -1;
}

std::vector<int> DecoderChannelForm::Resolutions(int slot) const
{
    std::vector<int> codes;
    if (nOutput < 0 || slot < 0 || slot >= 8)
        return codes;
    const DECODER_DISPLAY_SLOT& s = display[size_t(nOutput)].interfaces[slot];
    // Counts down, so the highest codes are listed first.
    for (int c = 99; c >= 0; --c)
        if (s.bySupported[c])
            codes.push_back(c);
    return codes;
}

int DecoderChannelForm::CurrentResolution(int slot) const
{
    return nOutput < 0 || slot < 0 || slot >= 8 ? -1 : display[size_t(nOutput)].interfaces[slot].byResolution;
}

DECODER_DISPLAY_PARAM DecoderChannelForm::DisplayWith(int slot, int code) const
{
    // Works on a copy, so the form's own display record stays as read. A slot outside 0 to 7 marks
    // no interface as active and changes no resolution.
    DECODER_DISPLAY_PARAM record = nOutput < 0 ? DECODER_DISPLAY_PARAM{} : display[size_t(nOutput)];
    for (int i = 0; i < 8; ++i)
        record.interfaces[i].byActive = i == slot ? 2 : 1;
    if (slot >= 0 && slot < 8)
        record.interfaces[slot].byResolution = uint8_t(code);
    return record;
}

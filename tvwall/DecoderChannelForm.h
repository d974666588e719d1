#pragma once

#include "platform/marrowel/Marrowel.h"
#include "tvwall/TermDecoder.h"

#include <QRect>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The decoder channel page without its window: a working copy of the
// decoder's layout fields, the entries of the eight channel-resolution
// lists, the selected output and its split, and the display records. The
// model changes only through ApplyTo (the dialog's save) and, for a display
// record, through a successful apply. Commands return the number of the
// text to show when they refuse or correct a choice.
struct DecoderChannelForm {
    static constexpr int kListedChannels = 8;
    static constexpr int kSplitEntries = 6; // 1, 4, 6, 8, 9, 16 panes
    static constexpr int kPanes = 16;
    static constexpr unsigned kSplitRefusedText = 639; // "不支持当前格式!"
    static constexpr unsigned kOrderText = 640;        // "请按顺序使用通道"
    static constexpr unsigned kChannelLimitText = 641; // "大于通道最大解码能力!"
    static constexpr unsigned kDeviceLimitText = 642;  // "大于设备的最大解码能力!"

    // Entries of a channel list: 0 not used, 1 D1, 2 720P, 3 1080P.
    static int EntryOfCode(int code);
    static uint8_t CodeOfEntry(int entry);
    static int UnitsOfEntry(int entry);
    // Panes of a split entry (any other entry: 4); the entry of a split
    // (-1 for a split the list does not have).
    static int PanesOfSplitEntry(int entry);
    static int EntryOfSplit(int split);
    // Where each of the 16 cells sits for the split inside area (empty
    // rectangles for the hidden cells).
    static std::array<QRect, kPanes> CellRects(int split, const QRect& area);
    // The name of a display resolution code (empty outside 5 to 42) and of
    // an interface slot ("VGA", "HDMI", empty).
    static QString DisplayResolutionName(int code);
    static QString InterfaceName(int slot);

    static DecoderChannelForm FromDecoder(const CTermDecoder& decoder);
    // The page into the model: channel codes 0 to 7 from the lists, the
    // layouts (panes naming a channel beyond the usable ones cleared, as the
    // cells show them), splits masks, capacity and capabilities.
    void ApplyTo(CTermDecoder& decoder);

    // A channel list's choice, checked and corrected as the rules say; the
    // following lists are set up again and panes of channels no longer
    // usable are cleared.
    std::optional<unsigned> ChooseResolution(int channel, int entry);
    // Selecting an output shows its split and panes and changes nothing.
    void SelectOutput(int output);
    // A split for the selected output; refused (changing nothing) when its
    // mask does not allow it.
    std::optional<unsigned> ChooseSplit(int entry);
    // A cell asks for a channel (-1 none); the channel it shows afterwards.
    int AssignPane(int pane, int channel);
    // The channel a cell of the selected output shows, -1 for none.
    int PaneChannel(int pane) const;
    int Split() const;
    bool SplitAllowed(int entry) const;

    // The display slots the selected output has, and the active one (-1).
    std::vector<int> Interfaces() const;
    int ActiveInterface() const;
    // Resolution codes the slot supports, highest first, and its current one.
    std::vector<int> Resolutions(int slot) const;
    int CurrentResolution(int slot) const;
    // The selected output's record with the slot made active at that code.
    DECODER_DISPLAY_PARAM DisplayWith(int slot, int code) const;

    QString strName;
    int nChannelCount = 0;
    int nOutputCount = 0;
    bool bLayoutGenerated = false;
    int32_t nCapacity = 0;
    std::array<int32_t, kPanes> nAllowedSplits{};
    std::array<CTermDecoder::OutputLayout, CTermDecoder::kMaxOutputs> layouts;
    std::array<uint8_t, kPanes> byResolution{};
    std::array<uint8_t, kPanes> byCapability{};
    std::array<DECODER_DISPLAY_PARAM, CTermDecoder::kMaxOutputs> display{};

    std::array<int, kListedChannels> channelEntry{};
    std::array<bool, kListedChannels> channelEnabled{};
    int nUsableChannels = 0; // entries 1 to n of the cells
    int nOutput = -1;
    int nSplitEntry = -1;
    bool bNeedsReboot = false;

private:
    int MaxUnits(int channel) const;
    int UnitsBefore(int channel) const;
    int ListedChannels() const;
    void SetUsableChannels(int count);
};

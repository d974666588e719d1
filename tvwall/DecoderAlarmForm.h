#pragma once

#include "controls/DialogField.h"
#include "platform/marrowel/Marrowel.h"

#include <QString>

#include <array>
#include <optional>

// The decoder alarm page without its window: the linkage record of every
// decoding channel and the alarm OSD, in the record format the decoder
// answered. The linkage format is decided once, by the first channel, and
// used for every channel; a channel whose record could not be read is
// never written back.
struct DecoderAlarmForm {
    // Alarm kinds in the order of the page's rows; kCover only with the
    // newer format.
    enum Kind : int { kInput1, kInput2, kInput3, kInput4, kMotion, kVideoLoss, kCover, kKinds };
    static constexpr int kColumns = 8;
    static constexpr int kMaxOsdChars = 30;
    static constexpr int kMaxX = 672;
    static constexpr int kMinY = 510;
    static constexpr int kMaxY = 544;
    static constexpr unsigned kTextTooLong = 732;    // "字符串过长!"
    static constexpr unsigned kLinkageFailed = 733;  // "参数联动设置失败!"
    static constexpr unsigned kOsdFailed = 734;      // "参数OSD叠加设置失败!"
    static constexpr unsigned kSetDone = 676;        // "设置成功!"

    struct OsdRow {
        QString strText;
        QString strX;
        QString strY;
    };

    // Reads the records of the channels and the OSD over the handle.
    static DecoderAlarmForm Read(int handle, int channels, int columns);
    // Checks, then writes every readable channel's linkage and the OSD; the
    // text to show (kSetDone when all went through). Nothing is written
    // when a field fails.
    unsigned Write(int handle);
    // The first field that fails: X in 0-672, Y in 510-544, texts of at
    // most 30 characters (kTextTooLong as the message).
    std::optional<FIELD_ERROR> CheckFields() const;

    // The linkage bytes of a kind in a channel's record.
    uint8_t* Row(int channel, int kind);
    const uint8_t* Row(int channel, int kind) const;
    int Kinds() const { return bNewerLinkage ? kKinds : kCover; }
    int OsdRows() const { return bNewerOsd ? kKinds : kCover; }

    int nChannels = 0;
    int nColumns = 0;
    bool bNewerLinkage = true;
    bool bNewerOsd = true;
    std::array<DECODER_ALARM_LINKAGE_EX, MARROWEL_MAX_CHANNELS> linkage{}; // older format: .base only
    std::array<bool, MARROWEL_MAX_CHANNELS> readOk{};
    std::array<OsdRow, kKinds> osd;
    DECODER_ALARM_OSD_EX osdRecord{}; // as read; the rows replace its texts and positions
};

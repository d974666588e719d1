#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class CDeCoderGroup;
class CTermDecoder;
struct DECODER_SEARCH_ITEM;

// The name and network dialog without its window. In search-item mode it
// edits a device found on the LAN (changed by its MAC address); in decoder
// mode a decoder of the model, whose new address and login are proven by a
// connection first.
struct DecoderNameSetForm {
    enum Mode { kNoMode = -1, kDecoderMode = 0, kSearchItemMode = 1 };
    enum : int { kNameEdit = 1392, kAddressEdit = 1389, kMaskEdit = 1390, kGatewayEdit = 1391, kPortEdit = 1398,
                 kUserEdit = 1397, kPasswordEdit = 1088, kStatusEdit = 1399, kRebootButton = 1400 };
    enum : unsigned { kBadAddressText = 658, kBadMaskText = 659, kBadGatewayText = 660, kChangedText = 720,
                      kChangeFailedText = 635, kConnectingText = 701, kConnectFailedText = 653,
                      kRebootedText = 697, kRebootFailedText = 696, kNameExistsText = 651,
                      kAddressExistsText = 652, kRebootQuestionText = 727 };

    static DecoderNameSetForm FromItem(const DECODER_SEARCH_ITEM& item);
    static DecoderNameSetForm FromDecoder(const CTermDecoder& decoder);

    // The lines of texts 658, 659, 660 for a wrong address, mask or gateway
    // (empty when all are right); right ones are rewritten canonically.
    QStringList ValidateAddresses();
    // The port as typed, or none when it is not a number 0-65535.
    std::optional<int> Port() const;

    // Search-item mode: nothing to do when address, mask, gateway and name
    // equal the item's.
    bool SameAsItem(const DECODER_SEARCH_ITEM& item) const;
    // Takes the new texts into the item after the device took them.
    void StoreInItem(DECODER_SEARCH_ITEM& item) const;

    // Decoder mode: only the name differs (no connection needed).
    bool OnlyNameChanged(const CTermDecoder& decoder) const;
    // Text 651 when another decoder of the group has the name.
    std::optional<unsigned> CheckName(const CDeCoderGroup& group, const CTermDecoder& decoder) const;
    // Text 652 when another decoder has the address the decoder reported.
    static std::optional<unsigned> CheckReportedAddress(const CDeCoderGroup& group, const CTermDecoder& decoder,
                                                        const QString& reported);
    // After a proven connection: name, user, password and port.
    void StoreInDecoder(CTermDecoder& decoder) const;

    Mode mode = kNoMode;
    QString strName;
    QString strAddress;
    QString strMask;
    QString strGateway;
    QString strPort;
    QString strUser;
    QString strPassword;
};

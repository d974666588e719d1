#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <memory>
#include <optional>

class CDeCoderGroup;
class CTermDecoder;
struct DECODER_SEARCH_ITEM;

// The decoder search dialog's typed fields without its window: the manual
// add's checks, the batch add's checks and the decoder an add builds.
struct DecoderResearchForm {
    enum : int { kNameEdit = 1053, kAddressEdit = 1088, kPortEdit = 1089, kUserEdit = 1075, kPasswordEdit = 1091,
                 kResultList = 1270, kSearchButton = 1063, kResearchButton = 4, kSelectAllButton = 1087,
                 kClearButton = 1090, kBatchAddButton = 1334, kModifyButton = 1111, kUserLabel = 1547 };
    enum : unsigned { kNoSelectionText = 645, kBatchNoUserText = 646, kNoNameText = 647, kBadAddressText = 648,
                      kNoUserText = 649, kNoPasswordText = 650, kNameExistsText = 651, kAddressExistsText = 652,
                      kConnectFailedText = 653 };
    static constexpr int kDefaultPort = 2000;

    // The port edit after a change: a negative number stays as typed, 0 or
    // no number empties it, any other is written back, at most 65535.
    static QString PortText(const QString& typed);

    // The manual add's checks in order (port 0-65535, name, address, user,
    // password, name and address unique); a right address is rewritten
    // canonically.
    std::optional<FIELD_ERROR> CheckManual(const CDeCoderGroup& group);
    // The batch add's checks (something ticked, user, password).
    std::optional<FIELD_ERROR> CheckBatch(int tickedRows) const;
    // Text 651 or 652 when a decoder of the group has the item's name or
    // address.
    static std::optional<unsigned> CheckItem(const CDeCoderGroup& group, const DECODER_SEARCH_ITEM& item);
    // A new decoder from the item (or from the fields without one), with the
    // typed user and password.
    std::unique_ptr<CTermDecoder> MakeDecoder(const DECODER_SEARCH_ITEM* item) const;
    // The typed name, address and port written over the item's.
    void OverwriteItem(DECODER_SEARCH_ITEM& item) const;

    QString strName;
    QString strAddress;
    QString strPort = QString::number(kDefaultPort);
    QString strUser;
    QString strPassword;
};

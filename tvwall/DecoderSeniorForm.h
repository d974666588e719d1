#pragma once

#include "controls/DialogField.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class CTermDecoder;

// The advanced decoder page without its window: the network, serial,
// language, video standard, timed restart and title fields as typed, and
// the network texts last filled (a refused one returns to its last value).
struct DecoderSeniorForm {
    enum Control : int {
        kAddress = 1349,
        kSubnetMask = 1055,
        kGateway = 1057,
        kDns = 1056,
        kMac = 1091,
        kDdnsAddress = 1064,
        kDdnsPort = 1065,
        kBaudRate = 1350,
        kStopBits = 1095,
        kProtocol = 1351,
        kDataBits = 1097,
        kParity = 1098,
        kSerialAddress = 1099,
        kLanguage = 1352,
        kVideoStandard = 1157,
        kTimedRestart = 1042,
        kInterval = 1348,
        kIntervalSpin = 1347,
        kFirstTitle = 10001,
        kAllTitles = 10009,
        kFirmwarePath = 1087,
        kFirmwareBrowse = 1354,
        kFirmwareUpload = 7,
    };
    static constexpr int kTitleBoxes = 8;
    static constexpr int kMinInterval = 12;
    static constexpr int kMaxInterval = 240;

    static DecoderSeniorForm FromDecoder(const CTermDecoder& decoder);
    // The serial address as typed, filtered: a leading "0" gives "0", a
    // value of 0 or less gives an empty text, a larger one at most 256 - the
    // channel count.
    static QString FilterSerialAddress(const QString& text, int channelCount);

    // The numbers as the dialog data needs them.
    std::optional<FIELD_ERROR> CheckFields() const;
    // The five network checks, each refused field set back to its last
    // filled text; the texts of the refusals in order.
    std::vector<unsigned> CheckNetwork();
    // Checks (numbers, then network) and writes the page into the model;
    // the refusals when it did not.
    std::vector<QString> ApplyTo(CTermDecoder& decoder);
    // The title boxes the decoder's outputs use, all set to on.
    void SelectAllTitles(bool on);

    QString strAddress, strSubnetMask, strGateway, strDns, strMac, strDdnsAddress;
    QString strDdnsPort, strStopBits, strDataBits, strParity, strSerialAddress, strInterval;
    int nBaudEntry = 0;     // 2400, 4800, 9600
    int nLanguageEntry = 0; // Chinese, English
    int nStandardEntry = 0; // NTSC, PAL
    bool bTimedRestart = false;
    int nTitleBoxes = 0; // the boxes in use: the output count, at most 8
    std::array<uint8_t, 16> byTitleFlags{};

private:
    struct Filled {
        QString address, subnetMask, gateway, dns, ddnsAddress;
    } m_filled;
};

/*
 * Builds a search result from the raw arguments of a search answer. FromAnswer sends plain texts
 * through SetText and addresses through SetAddress, and both use CleanText to bound and filter the
 * sender's bytes before encoding them into the fixed fields.
 */
#include "tvwall/DecoderSearchItem.h"

#include "common/TextCodec.h"

#include <QHostAddress>
#include <QString>

#include <cstring>

namespace {

// The sender's text, read no further than the field holds, without
// control characters.
QString CleanText(const char* text, int fieldSize)
{
    if (!text)
        return QString();
    QString decoded = TextCodec::Decode(QByteArray(text, int(strnlen(text, size_t(fieldSize - 1)))));
    // Bytes that do not decode, such as a character cut by the limit, can appear as the
    // replacement character and are dropped too.
    decoded.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter; });
    return decoded;
}

template <size_t N> void SetText(char (&field)[N], const char* text)
{
    TextCodec::EncodeFixed(CleanText(text, int(N)), field, int(N));
}

template <size_t N> void SetAddress(char (&field)[N], const char* text)
{
    const QString address = CleanText(text, int(N));
    QHostAddress parsed;
    // The dot count refuses shortened forms such as "10.1", even where the parser would take them.
    const bool dotted = address.count(QLatin1Char('.')) == 3 && parsed.setAddress(address) &&
                        parsed.protocol() == QAbstractSocket::IPv4Protocol;
    TextCodec::EncodeFixed(dotted ? address : QString(), field, int(N));
}

} // namespace

DECODER_SEARCH_ITEM DECODER_SEARCH_ITEM::FromAnswer(const char* name, const char* address, const uint8_t* mac,
                                                    int secondPort, int port, const char* subnetMask,
                                                    const char* gateway, const char* searchText, const char* dns,
                                                    int thirdPort, int searchValue)
{
    // Zeroed first, so a null mac leaves six zero bytes.
    DECODER_SEARCH_ITEM item{};
    SetText(item.szName, name);
    SetAddress(item.szAddress, address);
    item.wPort = uint16_t(port);
    item.wSecondPort = uint16_t(secondPort);
    item.wThirdPort = uint16_t(thirdPort);
    item.dwSearchValue = uint32_t(searchValue);
    if (mac)
        std::memcpy(item.byMac, mac, sizeof item.byMac);
    SetAddress(item.szSubnetMask, subnetMask);
    SetAddress(item.szGateway, gateway);
    SetText(item.szSearchText, searchText);
    SetAddress(item.szDns, dns);
    return item;
}

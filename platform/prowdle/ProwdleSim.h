#pragma once

#include "platform/prowdle/ProwdleAnswer.h"

#include <QList>

// Control of the simulated LAN search (tests): answers of devices that are
// not in the site, e.g. hostile ones; the first search protocol reports them.
namespace ProwdleSim {

void AddAnswer(const ProwdleAnswer& answer);
void ClearAnswers();
// The answers the site gives to search A (decoders and servers) or B
// (servers only), then the added ones (A).
QList<ProwdleAnswer> SiteAnswers(bool searchA);
// The MAC a simulated video server answers with (servers have none in the
// site file): 02-51 and four bytes of the name's checksum.
std::array<uint8_t, 6> ServerMac(const QByteArray& name);

} // namespace ProwdleSim

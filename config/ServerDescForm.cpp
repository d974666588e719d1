/*
 * Holds the entries for adding or editing a video server, from the first fill to the write-back.
 * ForAdd or ForEdit sets the mode and the starting texts, Accept runs Check and then Probe, and
 * ApplyTo copies accepted entries into a server. Probe sends the entries as typed, so Check has to
 * come first. Both pTree and pEdited are borrowed pointers and must outlive the form.
 */
#include "config/ServerDescForm.h"

#include "common/Lang.h"
#include "common/TextCodec.h"
#include "config/FieldBytes.h"
#include "model/RecGroup.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"

#include <algorithm>

namespace {
constexpr int kLinkOption = 6;

FIELD_ERROR TextError(int control, unsigned text)
{
    return FIELD_ERROR{control, GetLangString(text)};
}
} // namespace

ServerDescForm ServerDescForm::ForAdd(const CRecGroup& tree)
{
    ServerDescForm form;
    form.pTree = &tree;
    return form;
}

ServerDescForm ServerDescForm::ForEdit(const CRecGroup& tree, const CTermServer& server)
{
    ServerDescForm form;
    form.pTree = &tree;
    form.pEdited = &server;
    form.nMode = kEdit;
    form.bDomain = server.m_bDomain != 0;
    form.strName = server.m_strName;
    // The same edit serves both kinds of server, so this choice has to match the one made in
    // ApplyTo.
    form.strAddress = server.m_nKind == CTermServer::kUrlStream ? server.m_strUrl : server.m_strAddress;
    form.strPort = QString::number(server.m_wPort);
    form.strUser = server.m_strUser;
    form.strPassword = server.m_strPassword;
    return form;
}

bool ServerDescForm::EditsUrl() const
{
    return nMode == kEdit && pEdited && pEdited->m_nKind == CTermServer::kUrlStream;
}

uint16_t ServerDescForm::Port() const
{
    // Text that is no number gives 0, and the cast keeps only the low 16 bits (70000 would become
    // 4464), so the value means something only after Check has passed the port.
    return static_cast<uint16_t>(DialogField::ParseInt(strPort).value_or(0));
}

std::optional<FIELD_ERROR> ServerDescForm::Check() const
{
    // Byte lengths and the port are tested before the empty fields, so an overlong password is
    // reported ahead of a missing name.
    if (auto error = FieldBytes::CheckBytes(strName, kMaxName, kNameEdit))
        return error;
    if (auto error = FieldBytes::CheckBytes(strPassword, kMaxLogin, kPasswordEdit))
        return error;
    if (auto error = FieldBytes::CheckPort(strPort, kPortEdit))
        return error;
    if (auto error = FieldBytes::CheckBytes(strAddress, AddressLimit(), kAddressEdit))
        return error;
    if (auto error = FieldBytes::CheckBytes(strUser, kMaxLogin, kUserEdit))
        return error;
    if (strName.isEmpty())
        return TextError(kNameEdit, 148);
    if (!FieldBytes::IsCleanName(strName))
        return TextError(kNameEdit, 867);
    if (strAddress.isEmpty())
        return TextError(kAddressEdit, 149);
    if (strUser.isEmpty())
        return TextError(kUserEdit, 150);
    if (strPassword.isEmpty())
        return TextError(kPasswordEdit, 151);
    // Passing pEdited keeps an edited server from clashing with its own name; for an add it is
    // null.
    if (pTree && pTree->FindServerByName(strName, pEdited))
        return TextError(kNameEdit, kNameTakenText);
    return std::nullopt;
}

std::optional<FIELD_ERROR> ServerDescForm::Probe()
{
    // Cleared first, so that an early return cannot leave the answer of an earlier probe standing.
    bAnswered = false;
    // Success without an answer: Answered() stays false and the counts keep their earlier values,
    // -1 channels on a new form.
    if (EditsUrl())
        return std::nullopt;
    const QByteArray name = TextCodec::Encode(strName);
    QByteArray address = TextCodec::Encode(strAddress);
    int port = Port();
    RAVEL_ClientSetOption(kLinkOption, 1);
    if (bDomain) {
        char resolved[RAVEL_ADDRESS_SIZE] = {};
        // Nonzero means failure here, the reverse of RAVEL_ClientGetServerInfo below. The port
        // goes in by pointer too, so the query that follows uses whatever port the lookup leaves
        // in it.
        if (RAVEL_ClientResolveDomain(address.constData(), port, name.constData(), resolved, &port) != 0) {
            RAVEL_ClientSetOption(kLinkOption, 1);
            return TextError(kAddressEdit, 290);
        }
        // The length is bounded by the buffer, so a result that fills it without a terminator is
        // not read past its end.
        address = QByteArray(resolved, int(qstrnlen(resolved, sizeof(resolved))));
    }
    int channels = 0;
    int alarmInputs = 0;
    int deviceType = 0;
    const int answered = RAVEL_ClientGetServerInfo(name.constData(), address.constData(), &channels, &alarmInputs,
                                                   &deviceType, static_cast<uint16_t>(port));
    RAVEL_ClientSetOption(kLinkOption, 1);
    if (!answered)
        return TextError(kAddressEdit, 153);
    // The counts are taken over only after an answer; a server reporting 32 alarm inputs is
    // entered with 16.
    nChannels = channels;
    nAlarmInputs = std::min(alarmInputs, kMaxAlarmInputs);
    bAnswered = true;
    return std::nullopt;
}

std::optional<FIELD_ERROR> ServerDescForm::Accept()
{
    if (auto error = Check())
        return error;
    return Probe();
}

// Decides by the server's own kind, not by the form's mode, whether the address text is a URL. The
// probed counts are not written here; the caller reads them from the form.
void ServerDescForm::ApplyTo(CTermServer& server) const
{
    server.m_strName = strName;
    server.m_strPassword = strPassword;
    server.m_wPort = Port();
    if (server.m_nKind == CTermServer::kUrlStream)
        server.m_strUrl = strAddress;
    else
        server.m_strAddress = strAddress;
    server.m_strUser = strUser;
}

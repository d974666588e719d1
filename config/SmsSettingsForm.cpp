/*
 * Edits the SMS modem settings and the phone receivers on a private copy, so that the caller's
 * book changes only in Apply. The constructor copies the book, builds the list rows and turns
 * stored values into combo indices, with -1 for no match; Apply turns the indices back into
 * values. Add, Delete and Modify keep m_book and m_rows in step, matched by receiver id because
 * row positions shift on deletion.
 */
#include "config/SmsSettingsForm.h"

#include "common/Lang.h"
#include "common/TextCodec.h"
#include "config/FieldBytes.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
FIELD_ERROR Error(int control, unsigned textId) { return {control, GetLangString(textId)}; }

int IndexOfText(const QStringList& texts, const QString& text) { return int(texts.indexOf(text)); }

// For settings whose stored code is itself the item index; a code outside the list becomes -1, no
// selection.
int IndexOfCode(int code, qsizetype count) { return code >= 0 && code < count ? code : -1; }

// The page asks for what the combo shows beside it.
FIELD_ERROR MissingSelection(int control, const QString& label) {
    return {control, QStringLiteral("请选择") + label};
}
} // namespace

const QStringList& SmsSettingsForm::PortTexts() {
    static const QStringList texts = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"};
    return texts;
}

const QStringList& SmsSettingsForm::BaudTexts() {
    static const QStringList texts = {"2400", "4800", "9600", "115200"};
    return texts;
}

const QStringList& SmsSettingsForm::DataBitsTexts() {
    static const QStringList texts = {"5", "6", "7", "8"};
    return texts;
}

const QStringList& SmsSettingsForm::StopBitsTexts() {
    static const QStringList texts = {"1", "1.5", "2"};
    return texts;
}

// Built anew on each call, unlike the fixed lists above, because its texts come from the language
// table.
QStringList SmsSettingsForm::ParityTexts() {
    return {GetLangString(kNoParityText), GetLangString(kOddParityText), GetLangString(kEvenParityText)};
}

SmsSettingsForm::SmsSettingsForm(const CSmspduUser& global) {
    m_book = global;
    FillRows();
    ShowSettings();
}

void SmsSettingsForm::ShowSettings() {
    // Ports are stored counting from 1: a stored 3 gives index 2, "COM3", and a stored 0 gives -1.
    portIndex = IndexOfCode(m_book.m_nComPort - 1, PortTexts().size());
    const QString baud = QString::number(m_book.m_nBaudRate);
    // Selects the first item whose text begins with the stored digits: 9600 gives index 2, while 0
    // begins no item and leaves -1.
    const auto baudIt = std::find_if(BaudTexts().begin(), BaudTexts().end(),
                                     [&baud](const QString& text) { return text.startsWith(baud); });
    baudIndex = baudIt == BaudTexts().end() ? -1 : int(baudIt - BaudTexts().begin());
    dataBitsIndex = IndexOfText(DataBitsTexts(), QString::number(m_book.m_nDataBits));
    stopBitsIndex = IndexOfCode(m_book.m_nStopBits, StopBitsTexts().size());
    parityIndex = IndexOfCode(m_book.m_nParity, ParityTexts().size());
    resend = m_book.m_nResend;
    interval = m_book.m_nSendInterval;
}

void SmsSettingsForm::FillRows() {
    m_rows.clear();
    for (const SMS_PHONE_USER& user : m_book.Users())
        AppendRow(user);
}

void SmsSettingsForm::AppendRow(const SMS_PHONE_USER& user) {
    // The number is the row count before the push, so the first row is 0. The id ties the row to
    // its receiver in m_book.
    m_rows.push_back({QString::number(m_rows.size()), SmsPhoneUser::Name(user), SmsPhoneUser::Phone(user), user.id});
}

// Writes user only when every check has passed. The receiver is made with id 0, so the caller has
// to see to the real one.
std::optional<FIELD_ERROR> SmsSettingsForm::ReadUser(const QString& name, const QString& phone, SMS_PHONE_USER& user) {
    static const QRegularExpression number(QStringLiteral("^\\+?[0-9]+$"));
    if (FieldBytes::EncodedLength(name) > kMaxNameBytes)
        return Error(kNameEdit, kNameTooLongText);
    if (name.isEmpty())
        return Error(kNameEdit, kNoNameText);
    // An empty number fails this pattern as well, so it needs no test of its own.
    if (!number.match(phone).hasMatch())
        return Error(kPhoneEdit, kNoPhoneText);
    if (FieldBytes::EncodedLength(phone) > kMaxPhoneBytes)
        return Error(kPhoneEdit, kPhoneTooLongText);
    user = SmsPhoneUser::Make(0, TextCodec::Encode(name), TextCodec::Encode(phone));
    return std::nullopt;
}

std::optional<FIELD_ERROR> SmsSettingsForm::Add(const QString& name, const QString& phone, int32_t reservedAbove) {
    SMS_PHONE_USER user{};
    if (auto error = ReadUser(name, phone, user))
        return error;
    // A refusal is shown as a number already in use, and no row is added, so list and book stay
    // equal.
    if (!m_book.AddUser(user, reservedAbove))
        return Error(kPhoneEdit, kSamePhoneText);
    AppendRow(user);
    return std::nullopt;
}

// Takes the rows by value because it sorts them. Duplicates go first, then rows are erased from
// the highest index down, so the lower indices stay valid: {3, 1, 3} becomes {1, 3}, and row 3 is
// erased before row 1. Indices outside the list are skipped.
void SmsSettingsForm::Delete(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < 0 || *it >= int(m_rows.size()))
            continue;
        // The id has to be read before the row that holds it is erased.
        m_book.DeleteUser(m_rows[size_t(*it)].id);
        m_rows.erase(m_rows.begin() + *it);
    }
}

std::optional<FIELD_ERROR> SmsSettingsForm::Modify(int row, const QString& name, const QString& phone) {
    if (row < 0 || row >= int(m_rows.size()))
        return Error(kUserList, kSelectUserText);
    SMS_PHONE_USER user{};
    if (auto error = ReadUser(name, phone, user))
        return error;
    SMS_BOOK_ROW& shown = m_rows[size_t(row)];
    SMS_PHONE_USER holder{};
    // Finding the number on this same receiver is no conflict, so a name can be changed while the
    // number stays.
    if (m_book.FindUserByPhone(TextCodec::Encode(phone), &holder) && holder.id != shown.id)
        return Error(kPhoneEdit, kSamePhoneText);
    // The update goes by the row's id, as user still carries the 0 from ReadUser; the row keeps
    // its id and its number.
    m_book.UpdateUser(shown.id, user);
    shown.strName = SmsPhoneUser::Name(user);
    shown.strPhone = SmsPhoneUser::Phone(user);
    return std::nullopt;
}

// ShowSettings is left out on purpose of the selections: they stay as chosen, and the next Apply
// writes them over the settings copied here.
void SmsSettingsForm::Restore(const CSmspduUser& global) {
    m_book = global;
    FillRows();
}

// All refusals come before the first write, so a missing selection leaves both m_book and global
// as they were.
SmsSettingsForm::APPLY_RESULT SmsSettingsForm::Apply(CSmspduUser& global, const QString& path) {
    if (portIndex < 0)
        return {MissingSelection(kPortCombo, QStringLiteral("串口号")), false, 0};
    if (stopBitsIndex < 0)
        return {MissingSelection(kStopBitsCombo, QStringLiteral("停止位")), false, 0};
    if (parityIndex < 0)
        return {MissingSelection(kParityCombo, QStringLiteral("校验位")), false, 0};
    m_book.m_nComPort = portIndex + 1;
    // A missing baud rate or data-bits selection does not refuse the page; it is stored as 0,
    // which ShowSettings shows as no selection again.
    m_book.m_nBaudRate = baudIndex < 0 ? 0 : BaudTexts()[baudIndex].toInt();
    m_book.m_nDataBits = dataBitsIndex < 0 ? 0 : DataBitsTexts()[dataBitsIndex].toInt();
    m_book.m_nStopBits = stopBitsIndex;
    m_book.m_nParity = parityIndex;
    m_book.m_nResend = resend;
    m_book.m_nSendInterval = interval;
    // The global book is replaced before the save, so the new settings hold in memory even when
    // writing the file fails and saved is false.
    global = m_book;
    const bool saved = global.Save(path);
    return {std::nullopt, saved, saved ? unsigned(kAppliedText) : unsigned(kSaveFailedText)};
}

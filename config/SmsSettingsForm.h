#pragma once

#include "alarms/SmspduUser.h"
#include "controls/DialogField.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// One row of the phone-book list: the row number as it was when the row was
// added, the texts and the receiver's id.
struct SMS_BOOK_ROW {
    QString strNumber;
    QString strName;
    QString strPhone;
    int32_t id = 0;
};

// The SMS settings' first page without its window: the modem's port
// settings as combo selections and a private copy of the phone book, which
// replaces the process-wide one only on Apply. Names and numbers are counted
// in code-page bytes; a number is digits with an optional leading "+".
class SmsSettingsForm {
public:
    enum : int {
        kPortCombo = 1539, kBaudCombo = 1538, kDataBitsCombo = 1543, kStopBitsCombo = 1542, kParityCombo = 1544,
        kIntervalEdit = 1087, kResendEdit = 1545, kUserList = 1548, kNameEdit = 1053, kPhoneEdit = 1552,
        kAddButton = 1574, kDeleteButton = 1091, kModifyButton = 1090, kRestoreButton = 1092, kApplyButton = 1,
    };
    enum : unsigned {
        kNoParityText = 534, kOddParityText = 535, kEvenParityText = 536, kNameTooLongText = 843,
        kNoNameText = 844, kNoPhoneText = 845, kRowColumnText = 846, kNameColumnText = 847, kPhoneColumnText = 848,
        kSelectUserText = 849, kSamePhoneText = 850, kPhoneTooLongText = 851, kAppliedText = 854, kSaveFailedText = 635,
    };
    static constexpr int kMaxNameBytes = 23;
    static constexpr int kMaxPhoneBytes = 39;

    static const QStringList& PortTexts();     // "COM1" ... "COM6"
    static const QStringList& BaudTexts();     // 2400 ... 115200
    static const QStringList& DataBitsTexts(); // 5 ... 8
    static const QStringList& StopBitsTexts(); // codes 0, 1, 2
    static QStringList ParityTexts();          // codes 0, 1, 2

    // The page's copy of the book and the selections that show its settings;
    // a stored value no item carries leaves its combo without selection.
    explicit SmsSettingsForm(const CSmspduUser& global);
    SmsSettingsForm(const SmsSettingsForm&) = delete;
    SmsSettingsForm& operator=(const SmsSettingsForm&) = delete;

    // Adds a receiver to the copy; its id lies above reservedAbove too.
    std::optional<FIELD_ERROR> Add(const QString& name, const QString& phone, int32_t reservedAbove = 0);
    // Deletes the rows (indices into Rows()); the others keep their numbers.
    void Delete(std::vector<int> rows);
    // Name and number of the receiver of that row (-1: none selected).
    std::optional<FIELD_ERROR> Modify(int row, const QString& name, const QString& phone);
    // The copy and the rows as last applied; the selections stay.
    void Restore(const CSmspduUser& global);

    struct APPLY_RESULT {
        std::optional<FIELD_ERROR> error; // a selection is missing: nothing changed
        bool saved = false;
        unsigned textId = 0; // to show once the modem has the settings
    };
    // Reads the selections into the copy, copies it over the global book
    // and saves that (to path, default PhoneUser.dat); refused while the
    // port, stop-bits or parity selection is missing.
    APPLY_RESULT Apply(CSmspduUser& global, const QString& path = QString());

    const std::vector<SMS_BOOK_ROW>& Rows() const { return m_rows; }
    const CSmspduUser& Book() const { return m_book; }

    int portIndex = -1;
    int baudIndex = -1;
    int dataBitsIndex = -1;
    int stopBitsIndex = -1;
    int parityIndex = -1;
    int32_t resend = 0;   // carried through the page unchanged
    int32_t interval = 0; // likewise

private:
    // The texts as a receiver, or the first failing check.
    static std::optional<FIELD_ERROR> ReadUser(const QString& name, const QString& phone, SMS_PHONE_USER& user);
    void ShowSettings();
    void FillRows();
    void AppendRow(const SMS_PHONE_USER& user);

    CSmspduUser m_book;
    std::vector<SMS_BOOK_ROW> m_rows;
};

#pragma once

#include "common/Object.h"

#include <QString>
#include <cstdint>

struct CURRENT_USER;

// One operator of the user list: name, password and right flags 0-13
// (0 administrator, 1-13 the guarded commands; nonzero means granted).
class CUserData : public CObject {
    DECLARE_SERIAL(CUserData)

public:
    static constexpr int kRightCount = 14;

    void Serialize(CArchive& ar) override;

    // Makes this user the logged-in one: name, password and rights 0-13.
    void CopyTo(CURRENT_USER& current) const;

    QString m_strName;
    QString m_strPassword;
    int32_t m_nRight[kRightCount] = {};
};

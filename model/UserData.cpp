/*
 * Stores one user record as name, password and right flags, and copies the same fields into
 * CURRENT_USER.
 */
#include "model/UserData.h"

#include "common/Archive.h"
#include "common/CurrentUser.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

IMPLEMENT_SERIAL(CUserData, 0)

static_assert(std::extent_v<decltype(CURRENT_USER::rights)> == CUserData::kRightCount);

void CUserData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strName << m_strPassword;
        // No count is stored, so kRightCount and the field order are part of the file format;
        // changing either would misread existing lists.
        for (const int32_t right : m_nRight)
            ar << right;
    } else {
        ar >> m_strName >> m_strPassword;
        for (int32_t& right : m_nRight)
            ar >> right;
    }
}

void CUserData::CopyTo(CURRENT_USER& current) const {
    current.name = m_strName;
    current.password = m_strPassword;
    std::copy(std::begin(m_nRight), std::end(m_nRight), std::begin(current.rights));
}

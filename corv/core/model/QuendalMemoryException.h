// CQuendalMemoryException: memory ran out while a table created its rows. Thrown by value;
// the document's constructor catches it and reports the text.
#pragma once

#include "platform/mfc/String.h"

#include <utility>

namespace corvane::corv {

class CQuendalMemoryException {
public:
    explicit CQuendalMemoryException(CString text) : m_strText(std::move(text)) {}
    // "Memory exception during creation of " and the table's name.
    CString m_strText;
};

}  // namespace corvane::corv

// The configuration server's own exceptions, thrown by value.
#pragma once

#include "corv/core/model/QuendalMemoryException.h"

#include "platform/mfc/String.h"

namespace corvane::corv {

// The hardware server's document could not be created; the document cannot exist without it.
class CHardwareDocCreationException {};

// A storage or archive error, with the text that describes it.
class CQuendalFileException {
public:
    explicit CQuendalFileException(CString text) : m_strText(std::move(text)) {}
    CString m_strText;
};

}  // namespace corvane::corv

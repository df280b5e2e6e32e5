/*
 * Defines the class record through which an archive names and recreates CListTable.
 */
#include "corv/core/model/tests/ListTable.h"

namespace corvane::corv {

namespace model_test {

IMPLEMENT_SERIAL(CListTable, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

}  // namespace model_test

}  // namespace corvane::corv

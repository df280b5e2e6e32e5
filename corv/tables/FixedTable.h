// What the tables of one record (the miscellaneous set-up, the script) share: the transfer
// through their twin, their binding to it, and their part of the configuration file, which is
// the table's own storage and stream or, over a memory file, the table's memory image.
//
// UI thread only.
#pragma once

#include "corv/core/model/CorvaneTable.h"
#include "corv/core/proxies/HardwareTableProxy.h"

#include <functional>

class CArchive;

namespace corvane::corv {

class CHardwareBindingTable;

namespace fixed_table {

// The archive buffer of the table's stream and of its memory image.
inline constexpr int kBufferSize = 512;

// Whether archive is a memory image rather than a stream of the configuration file.
BOOL IsMemoryImage(const CArchive& archive);

using TwinTransfer = void (CHardwareTableProxy::*)(LPDISPATCH table, LPDISPATCH sink, LONG id);

// Only while table belongs to a document that is on line and twin is bound: with the table
// held, the view's busy period begins and transfer of twin gets the table, sink (the
// document's transfer sink for the table when null) and id. When the twin throws, the busy
// period ends and the error goes on. TRUE when the transfer was handed to the twin.
BOOL Transfer(CCorvaneTable& table, CHardwareTableProxy& twin, TwinTransfer transfer, LPDISPATCH sink, LONG id);

// Points the twin proxy of table at the twin cookie through a copy of the document's
// hardware handle, and makes entry of binding (the table's advise list, cookie).
void BindHardware(CCorvaneTable& table, CHardwareBindingTable& binding, UINT entry, LONG cookie);

// The record of table, written or read by record (archive, schema), with whatever SerializeData
// of the table's bases it holds. Over a memory file: a second archive in the same direction on
// the same file, schema kMemorySchema. Otherwise: the table's storage and stream, schema the
// stream's object schema when loading and kMemorySchema when storing; then modified := loaded
// with a schema other than the document's, and unless the document is loading as a whole it
// recomputes its modified flag. A failure leaves modified alone and goes to the caller; record
// must then have changed nothing (it reads into a copy).
void Serialize(CCorvaneTable& table, CArchive& archive, BOOL& modified,
               const std::function<void(CArchive&, UINT)>& record);

}  // namespace fixed_table

}  // namespace corvane::corv

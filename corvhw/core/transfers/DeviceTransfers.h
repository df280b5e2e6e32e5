// The transfers of a table (devices, groups, users, alarms, single records): STransferPart,
// the layout of one table code with the sites of its download and upload members, and the
// submission of their operations to the document. A download goes to both controllers
// while the document mirrors; the mirror copy runs only then. Each submission hands the
// operation's creator reference to the document, which runs or fails it, and answers 0 at
// once: everything else reaches the caller's sink later. Main thread only.
#pragma once

#include "corvhw/core/objects/ObjectDocument.h"
#include "corvhw/core/transfers/TableTransferSite.h"

namespace corvane::corvhw {

class ITableTransferLayout;

template <class Layout>
struct STransferPart {
    Layout layout;
    CTableTransferSite download;
    CTableTransferSite upload;
};

template <class Operation, class Layout>
LONG SubmitTransfer(IObjectDocument& document, CTableTransferSite& member, Layout& layout,
                    LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    document.SubmitOperation(new Operation(member, layout, configurationTable, sink, id));
    return 0;
}

// A download of member's layout: Mirrored while the document mirrors, else Plain.
template <class Plain, class Mirrored, class Layout>
LONG SubmitDownload(IObjectDocument& document, CTableTransferSite& member, Layout& layout,
                    LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    if (document.IsMirroring())
        return SubmitTransfer<Mirrored>(document, member, layout, configurationTable, sink, id);
    return SubmitTransfer<Plain>(document, member, layout, configurationTable, sink, id);
}

template <class Plain, class Mirrored, class Layout>
LONG SubmitDownload(IObjectDocument& document, STransferPart<Layout>& part, LPDISPATCH configurationTable,
                    LPDISPATCH sink, LONG id)
{
    return SubmitDownload<Plain, Mirrored>(document, part.download, part.layout, configurationTable, sink, id);
}

template <class Upload, class Layout>
LONG SubmitUpload(IObjectDocument& document, STransferPart<Layout>& part, LPDISPATCH configurationTable,
                  LPDISPATCH sink, LONG id)
{
    return SubmitTransfer<Upload>(document, part.upload, part.layout, configurationTable, sink, id);
}

// Copies the table of member's layout from the controller in use to the other one while
// the document mirrors; nothing otherwise.
LONG SubmitMirrorCopy(IObjectDocument& document, CTableTransferSite& member, ITableTransferLayout& layout);

}  // namespace corvane::corvhw

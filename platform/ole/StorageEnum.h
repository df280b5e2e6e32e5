// CEnumSTATSTG, the enumeration of a storage's elements as they were when it was made.
#pragma once

#include "platform/ole/Storage.h"
#include "platform/ole/UnknownImpl.h"

#include <string>
#include <vector>

class CEnumSTATSTG final : public CUnknownImpl<IEnumSTATSTG, IID_IEnumSTATSTG> {
public:
    struct Item {
        STATSTG stat;  // pwcsName unused: the name is kept apart and copied out by Next
        std::u16string name;
    };

    // *out gets the only reference.
    static void Open(std::vector<Item> items, IEnumSTATSTG** out);

    HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override;
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;

private:
    explicit CEnumSTATSTG(std::vector<Item> items) : items_(std::move(items)) {}
    ~CEnumSTATSTG() override = default;

    std::vector<Item> items_;
    std::size_t next_ = 0;
};

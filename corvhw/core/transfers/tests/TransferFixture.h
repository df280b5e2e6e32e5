// Table transfers against the simulated switcher's tables: the camera table's lockout part
// (two bit sets per camera, sizes from the capacity) as the table under transfer, a
// configuration server's table object holding its record set, and a table owner whose
// steps the simulated primary and back-up controllers answer. Completions wait in a queue
// that the test runs as the main thread would. Shared by the transfer tests and benchmark.
#pragma once

#include "corvhw/core/records/RecordFields.h"
#include "corvhw/core/transfers/TableTransferLayout.h"
#include "corvhw/link/requests/RequestNode.h"

#include "shared/ObjectDispids.h"

#include "platform/ole/Bstr.h"

#include "tools/switchersim/SwitcherTables.h"
#include "tools/switchersim/TableLimits.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace corvane::corvhw {

namespace transfer_test {

using Bytes = std::vector<std::uint8_t>;

constexpr LONG kCameraTransferCode = 0x1930000;
constexpr BYTE kLockoutCode = 0x31;
constexpr BYTE kLockoutGroup = 0x80;
constexpr WORD kRecordVersion = 16;
constexpr BYTE kUploadRequestCode = 0xF9;

// A camera's lockouts as the configuration's record set carries them.
class CLockoutRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD) override
    {
        SerializeSpan(ar, users);
        SerializeSpan(ar, keyboards);
    }

    CByteSpan users;
    CByteSpan keyboards;
};

inline std::unique_ptr<CArchiveRecord> CreateLockoutRecord()
{
    return std::make_unique<CLockoutRecord>();
}

// The record set's archive bytes: the count, then each record's two spans.
inline Bytes RecordSet(const std::vector<std::pair<Bytes, Bytes>>& records)
{
    Bytes bytes;
    auto putLong = [&](std::size_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    putLong(records.size());
    for (const auto& [users, keyboards] : records)
        for (const Bytes* span : {&users, &keyboards}) {
            putLong(span->size());
            bytes.insert(bytes.end(), span->begin(), span->end());
        }
    return bytes;
}

// The lockout part of count cameras with user and keyboard sets of the given sizes.
class CLockoutLayout final : public ITableTransferLayout {
public:
    CLockoutLayout(DWORD count, std::size_t userSetSize, std::size_t keyboardSetSize)
        : m_format(CNumberFormat::FromCount(count)), m_nUserSetSize(userSetSize), m_nKeyboardSetSize(keyboardSetSize)
    {
    }

    BYTE GetTableCode() override { return kLockoutCode; }
    BYTE GetBracketGroup() override { return kLockoutGroup; }
    const CNumberFormat& GetNumberFormat() override { return m_format; }
    LONG GetTransferObjectCode() override { return kCameraTransferCode; }
    CRecordArchive* CreateRecordArchive() override { return new CRecordArchive(&CreateLockoutRecord, FALSE); }
    std::size_t GetLargestRecordSize() override { return m_nUserSetSize + m_nKeyboardSetSize; }
    void EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out) override
    {
        if (entry == throwOnEntry)
            throw std::runtime_error("record cannot be encoded");
        auto& lockout = static_cast<CLockoutRecord&>(record);
        out.PutBitSet(lockout.users, m_nUserSetSize);
        out.PutBitSet(lockout.keyboards, m_nKeyboardSetSize);
    }
    void DecodeRecord(CArchiveRecord& record, LONG, CRecordReader& in) override
    {
        auto& lockout = static_cast<CLockoutRecord&>(record);
        in.GetBitSet(lockout.users, m_nUserSetSize);
        in.GetBitSet(lockout.keyboards, m_nKeyboardSetSize);
    }

    LONG throwOnEntry = 0;

private:
    CNumberFormat m_format;
    std::size_t m_nUserSetSize;
    std::size_t m_nKeyboardSetSize;
};

// A configuration server's camera table object: ObjectType, SoftwareRevision and RawData.
class CFakeConfigurationTable final : public IDispatch {
public:
    explicit CFakeConfigurationTable(const Bytes& recordSet, LONG type = kCameraTransferCode) : m_type(type)
    {
        SetRecordSet(recordSet);
    }
    ~CFakeConfigurationTable() { SysFreeString(m_raw); }

    void SetRecordSet(const Bytes& bytes)
    {
        SysFreeString(m_raw);
        m_raw = SysAllocStringByteLen(reinterpret_cast<const char*>(bytes.data()), static_cast<UINT>(bytes.size()));
    }
    // Without the byte that pads the BSTR to an even length.
    Bytes GetRecordSet(std::size_t size) const
    {
        const auto* begin = reinterpret_cast<const std::uint8_t*>(m_raw);
        return Bytes(begin, begin + std::min<std::size_t>(size, SysStringByteLen(m_raw)));
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
        if (*ppv == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override
    {
        if ((flags & DISPATCH_PROPERTYPUT) != 0)
            return PutRawData(dispid, *params);
        VariantInit(result);
        switch (dispid) {
        case ObjectDispid::ObjectType:
            result->vt = VT_I4;
            result->lVal = m_type;
            return S_OK;
        case ObjectDispid::SoftwareRevision:
            result->vt = VT_I2;
            result->iVal = static_cast<SHORT>(kRecordVersion);
            return S_OK;
        case ConfigurationObjectDispid::RawData:
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(m_raw), SysStringByteLen(m_raw));
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    LONG references = 1;
    int writes = 0;

private:
    HRESULT PutRawData(DISPID dispid, const DISPPARAMS& params)
    {
        if (dispid != ConfigurationObjectDispid::RawData || params.cArgs != 1)
            return DISP_E_MEMBERNOTFOUND;
        VARIANT value;
        VariantInit(&value);
        if (FAILED(VariantCopyInd(&value, &params.rgvarg[0])) || value.vt != VT_BSTR) {
            VariantClear(&value);
            return DISP_E_TYPEMISMATCH;
        }
        ++writes;
        SysFreeString(m_raw);
        m_raw = value.bstrVal;
        return S_OK;
    }

    LONG m_type;
    BSTR m_raw = nullptr;
};

// The camera table owner: steps for the other controller go to the back-up, all others to
// the primary; each answer waits in the main-thread queue until Run.
class CSimulatedTable final : public ITransferTable {
public:
    struct SNotification {
        LONG id;
        HRESULT status;
        bool operator==(const SNotification&) const = default;
    };
    struct SSent {
        bool backUp;
        Bytes message;
    };

    explicit CSimulatedTable(const switchersim::SimulatorConfig& config) : primary(config), backUp(config) {}
    ~CSimulatedTable() { Run(); }

    void ExternalAddRef() override { ++references; }
    void ExternalRelease() override { --references; }
    void AddPendingRequest() override { ++pending; }
    void RemovePendingRequest() override { --pending; }
    void SendRequest(CRequestNode* node) override
    {
        const bool toBackUp = node->IsForOtherController() != FALSE;
        if (!onLine || (toBackUp && !mirroring)) {
            node->Fail();
            return;
        }
        const auto message = node->GetMessage();
        sent.push_back({toBackUp, Bytes(message.begin(), message.end())});
        Bytes reply = answer ? answer(message) : (toBackUp ? backUp : primary).Answer(message).reply;
        if (alterReply && message[0] == kUploadRequestCode)
            alterReply(reply);
        m_queue.push_back([node, reply = std::move(reply)] { node->OnReply(nullptr, reply); });
    }
    BOOL IsOnLine() override { return onLine; }
    SLineSettings GetLineSettings() override { return settings; }
    void MirroringUpdateLock(BOOL lock) override { updateLocks += lock ? 1 : -1; }
    void NotifySink(IDispatch*, LONG id, HRESULT status) override { notifications.push_back({id, status}); }
    void PostStatus(CRequestNode* node) override
    {
        m_queue.push_back([node] {
            node->Process();
            node->Dispose();
        });
    }
    void PostReply(CRequestNode* request, CLinkChannel*, std::span<const std::uint8_t>) override
    {
        unroutedReplies++;
        m_queue.push_back([request] { request->Dispose(); });
    }
    void BroadcastUnsolicited(std::span<const std::uint8_t>) override {}
    BOOL IsMainThread() override { return TRUE; }
    void RunOnMainThread(std::function<void()> work, DWORD) override { work(); }
    LONG GetCount() override { return count.value_or(static_cast<LONG>(primary.Cameras().Count())); }

    // Runs every completion, including those the completions cause.
    void Run()
    {
        while (!m_queue.empty()) {
            auto work = std::move(m_queue.front());
            m_queue.pop_front();
            work();
        }
    }
    // Messages sent to one controller.
    std::vector<Bytes> SentTo(bool toBackUp) const
    {
        std::vector<Bytes> messages;
        for (const SSent& s : sent)
            if (s.backUp == toBackUp)
                messages.push_back(s.message);
        return messages;
    }

    switchersim::SwitcherTables primary;
    switchersim::SwitcherTables backUp;
    // Answers every message in place of the simulated controllers.
    std::function<Bytes(std::span<const std::uint8_t>)> answer;
    // Changes the reply to every upload request.
    std::function<void(Bytes&)> alterReply;
    // The table's count in place of the simulated camera table's.
    std::optional<LONG> count;
    BOOL onLine = TRUE;
    BOOL mirroring = FALSE;
    SLineSettings settings;
    int references = 0;
    int pending = 0;
    int updateLocks = 0;
    int unroutedReplies = 0;
    std::vector<SSent> sent;
    std::vector<SNotification> notifications;

private:
    std::deque<std::function<void()>> m_queue;
};

}  // namespace transfer_test

}  // namespace corvane::corvhw

// The keyboard and alarm tables of an on-line document whose link is the simulated
// switcher: requests are answered by the switcher's tables, replies and the switcher's own
// status records wait in a queue that the test runs as the main thread would, and status
// records reach the tables as the document's routing hands them on (with the requester's
// sink and id when they answer a request). The capacity is small enough to write records
// out by hand.
#pragma once

#include "corvhw/core/objects/tests/ObjectFixture.h"
#include "corvhw/core/records/TableRecords.h"
#include "corvhw/core/server/tests/RecordingSink.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"
#include "corvhw/tables/Alarms.h"
#include "corvhw/tables/Keyboard.h"
#include "corvhw/tables/Keyboards.h"

#include "shared/ObjectTypes.h"

#include "platform/mfc/MemFile.h"

#include "tools/switchersim/CapacityBlock.h"

#include <deque>
#include <functional>
#include <memory>

namespace corvane::corvhw {

namespace simulated_document {

using Bytes = std::vector<std::uint8_t>;

// 8 keyboards with 3-character titles, 16 users, 10 monitors; 4 alarms of 2 cameras (of
// 300, two-byte numbers) with 3-character titles and 4 bytes of action texts, 8 monitor
// groups.
inline switchersim::SimulatorConfig SmallSwitcher(std::uint16_t version = 640, std::int32_t characterSetSize = 256,
                                                  std::int32_t titleLength = 3)
{
    switchersim::SimulatorConfig config;
    switchersim::CapacityValues& c = config.capacity;
    c[switchersim::kCharacterSetSize] = characterSetSize;
    c[switchersim::kKeyboardLimit] = 8;
    c[switchersim::kKeyboardTitleLength] = titleLength;
    c[switchersim::kUserLimit] = 16;
    c[switchersim::kMonitorLimit] = 10;
    c[switchersim::kCameraLimit] = 300;
    c[switchersim::kMonitorGroupLimit] = 8;
    c[switchersim::kAlarmLimit] = 4;
    c[switchersim::kAlarmTitleLength] = 3;
    c[switchersim::kAlarmCameraLimit] = 2;
    c[switchersim::kAlarmActionLength] = 4;
    config.specificationVersion = version;
    return config;
}

inline CSystemCapacityRecord Capacity(const switchersim::SimulatorConfig& config)
{
    constexpr std::int16_t kVersion = 640;
    return *CSystemCapacityRecord::Parse(switchersim::CapacityData(config.capacity, kVersion), 1, kVersion);
}

// The archive bytes of a collection table's record set of version 16, every row configured.
template <class Record>
Bytes RecordSet(std::vector<Record>& records)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<DWORD>(records.size()) << static_cast<DWORD>(records.size());
        for (Record& record : records)
            record.Serialize(ar, transfer_test::kRecordVersion);
        ar.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* data = file.Detach();
    Bytes bytes(data, data + length);
    free(data);
    return bytes;
}

class CSwitcherDocument final : public CCmdTarget, public IObjectDocument, public IDeviceSite, public IRequestOwner {
public:
    explicit CSwitcherDocument(const switchersim::SimulatorConfig& config)
        : tables(config), m_version(config.specificationVersion)
    {
        EnableAutomation();
        keyboards = std::make_unique<CKeyboards>(this, *this, Capacity(config));
        alarms = std::make_unique<CAlarms>(this, *this, Capacity(config));
    }
    ~CSwitcherDocument() override
    {
        Run();
        keyboards.reset();
        alarms.reset();
    }

    // IObjectDocument
    CCmdTarget& GetDocumentTarget() override { return *this; }
    BOOL IsDocumentEnabled() override { return TRUE; }
    BOOL IsDocumentOffLine() override { return FALSE; }
    BOOL IsRetainingState() override { return FALSE; }
    CCorvaneObject* GetDocumentCapacity() override { return nullptr; }
    std::size_t ReadUserNumber(std::span<const std::uint8_t> data, LONG& number) override
    {
        return keyboards->GetUserNumberFormat().Decode(data, number);
    }
    void SubmitOperation(CTransferOperation* operation) override
    {
        operation->Start();
        m_queue.push_back([operation] { operation->Release(); });
    }

    // IDeviceSite
    IRequestOwner& GetRequestOwner() override { return *this; }
    WORD GetSpecificationVersion() override { return m_version; }
    WORD GetSystemVersion() override { return 0; }

    // IRequestOwner
    void ExternalAddRef() override { CCmdTarget::ExternalAddRef(); }
    void ExternalRelease() override { CCmdTarget::ExternalRelease(); }
    void AddPendingRequest() override { ++pending; }
    void RemovePendingRequest() override { --pending; }
    void SendRequest(CRequestNode* node) override
    {
        if (!onLine) {
            node->Fail();
            return;
        }
        const auto message = node->GetMessage();
        sent.emplace_back(message.begin(), message.end());
        switchersim::SwitcherTables::TableAnswer answer =
            reply ? switchersim::SwitcherTables::TableAnswer{reply(message), {}, {}} : tables.Answer(message);
        for (Bytes& own : answer.before)
            m_queue.push_back([this, own = std::move(own)] { Route(own, nullptr, 0); });
        // The switcher's own messages after the reply arrive after what the reply posts.
        m_queue.push_back([this, node, reply = std::move(answer.reply), after = std::move(answer.after)] {
            node->OnReply(nullptr, reply);
            for (const Bytes& own : after)
                m_queue.push_back([this, own] { Route(own, nullptr, 0); });
        });
    }
    BOOL IsOnLine() override { return onLine; }
    SLineSettings GetLineSettings() override { return {}; }
    void MirroringUpdateLock(BOOL) override {}
    void NotifySink(IDispatch*, LONG, HRESULT) override {}
    void PostStatus(CRequestNode* node) override
    {
        m_queue.push_back([node] {
            node->Process();
            node->Dispose();
        });
    }
    void PostReply(CRequestNode* request, CLinkChannel*, std::span<const std::uint8_t> payload) override
    {
        m_queue.push_back([this, request, message = Bytes(payload.begin(), payload.end())] {
            request->OnReplyMessage([&] { Route(message, request->GetSink(), request->GetId()); });
            request->Dispose();
        });
    }
    void BroadcastUnsolicited(std::span<const std::uint8_t>) override {}
    BOOL IsMainThread() override { return TRUE; }
    void RunOnMainThread(std::function<void()> work, DWORD) override { work(); }

    // Runs every completion, including those the completions cause.
    void Run()
    {
        while (!m_queue.empty()) {
            auto work = std::move(m_queue.front());
            m_queue.pop_front();
            work();
        }
    }
    // The keyboards' and alarms' status records of a message, as the document's routing
    // hands them on: a record behind the status route code, as the alarms' come, or bare.
    void Route(std::span<const std::uint8_t> message, IDispatch* sink, LONG id)
    {
        constexpr BYTE kStatusRoute = 0x07;
        constexpr BYTE kKeyboardDigit = 0x6;
        constexpr BYTE kAlarmDigit = 0x9;
        while (!message.empty()) {
            if (message[0] == kStatusRoute) {
                message = message.subspan(1);
                continue;
            }
            CCorvaneTable* table = message[0] >> 4 == kKeyboardDigit ? static_cast<CCorvaneTable*>(keyboards.get())
                                   : message[0] >> 4 == kAlarmDigit  ? static_cast<CCorvaneTable*>(alarms.get())
                                                                     : nullptr;
            if (table == nullptr)
                return;
            const std::size_t used = table->OnEntryMessage(message[0] & 0x0F, message.subspan(1), sink, id);
            message = message.subspan(1 + used);
        }
    }
    CKeyboard& Keyboard(LONG n) { return static_cast<CKeyboard&>(*keyboards->GetItem(n)); }

    switchersim::SwitcherTables tables;
    std::unique_ptr<CKeyboards> keyboards;
    std::unique_ptr<CAlarms> alarms;
    // Answers every request in place of the simulated switcher.
    std::function<Bytes(std::span<const std::uint8_t>)> reply;
    BOOL onLine = TRUE;
    int pending = 0;
    std::vector<Bytes> sent;

protected:
    void OnFinalRelease() override {}

private:
    WORD m_version;
    std::deque<std::function<void()>> m_queue;
};

}  // namespace simulated_document

}  // namespace corvane::corvhw

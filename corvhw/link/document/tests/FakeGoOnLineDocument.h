// A document for the dual and retry handler tests. Every go-on-line started for it stops at
// its check, which records the start and answers nothing; the test answers each start later
// through the sink it was given, as a go-on-line worker would. What the handlers do to the
// document is recorded.
#pragma once

#include "corvhw/link/document/GoOnLineWorker.h"
#include "corvhw/link/document/RetryHandler.h"
#include "shared/SinkDispids.h"

#include "platform/ole/Unknown.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corvhw {

// An automation object that answers nothing; it stands for a document's dispatch.
class CInertDispatch final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = static_cast<IDispatch*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return S_OK; }
};

class CFakeGoOnLineDocument final : public IGoOnLineDocument {
public:
    // A go-on-line that reached the document's check.
    struct SStart {
        CComPtr<IDispatch> sink;
        LONG id;
        LONG model;
        BOOL force;
    };
    // What a sink heard from the document: (id, status) under dispid.
    struct SNotice {
        LONG id;
        DISPID dispid;
        HRESULT status;
        bool operator==(const SNotice&) const = default;
    };

    CFakeGoOnLineDocument(short primary, short backUp) : m_primary(primary), m_backUp(backUp) {}
    ~CFakeGoOnLineDocument() { StopRetryHandlers(*this); }

    // Answers start index as its worker would: Hardware with hardware (unless null), then
    // the result, and lets go of the sink.
    void Answer(std::size_t index, CFakeGoOnLineDocument* hardware, HRESULT status)
    {
        IDispatch* sink = starts.at(index).sink;
        const LONG id = starts[index].id;
        if (hardware) {
            VARIANT value;
            value.vt = VT_DISPATCH;
            value.pdispVal = hardware->GetDispatch();
            Invoke(sink, id, GoOnLineSinkDispid::Hardware, kPropertyChanged, &value);
        }
        Invoke(sink, id, GoOnLineSinkDispid::GoOnLine, status, nullptr);
        // A worker lets go of its sink once it reported.
        starts[index].sink.Release();
    }
    // dispatch names document from now on.
    void Name(CFakeGoOnLineDocument& document) { m_named[document.GetDispatch()] = &document; }

    void ExternalAddRef() override { ++references; }
    void ExternalRelease() override { --references; }
    std::string GetRemoteHost() override { return ""; }
    short GetPrimaryComPort() override { return m_primary; }
    short GetBackUpComPort() override { return m_backUp; }
    HANDLE GetRealTimeInitializedEvent() override { return nullptr; }
    IDispatch* GetDispatch() override { return &m_dispatch; }
    void NotifySink(IDispatch* sink, LONG id, DISPID dispid, HRESULT status, const VARIANT&) override
    {
        notices.push_back({id, dispid, status});
        EXPECT_NE(sink, nullptr);
    }
    void SetHardwareDocument(IDispatch* hardware) override { handedOver.push_back(hardware); }
    HRESULT IsCompatibleOnLineDocument(IOnLineDocument&, LONG, const CSystemCapacityRecord*) override { return S_OK; }
    IOnLineDocument& AsOnLineDocument(ILinkDocument&) override { return *this; }
    // The first `admitted` checks pass; every later one is a start.
    LONG CheckGoOnLine(LONG model, IDispatch* sink, LONG id, BOOL force) override
    {
        if (admitted > 0) {
            --admitted;
            return 1;
        }
        starts.push_back({CComPtr<IDispatch>(sink), id, model, force});
        return 0;
    }
    CControllerLink* CreateControllerLink(LONG, IGoOnLineDocument*) override { throw E_UNEXPECTED; }
    IGoOnLineDocument* FromHardwareDispatch(IDispatch* dispatch) override
    {
        const auto named = m_named.find(dispatch);
        return named == m_named.end() ? nullptr : named->second;
    }
    BOOL IsInOnLineList() override { return listed; }
    void AddToOnLineList() override { listed = TRUE; }
    BOOL HasControllerLink(BOOL backUp) override { return backUp ? hasBackUpLink : hasPrimaryLink; }
    LONG GetOperatorUser() const override { return kUser; }
    const std::string& GetOperatorPassword() const override { return m_password; }
    SHORT GetSystemModelCode() override { return kModel; }
    IDispatch* GetCapacityDispatch() override { return nullptr; }
    CRetryHandler*& RetryHandlerSlot(LONG controller) override
    {
        return controller == CGoOnLineWorker::kBackUpMode ? m_pBackUpRetry : m_pPrimaryRetry;
    }
    void SetControllerGoOnLineResult(LONG controller, HRESULT status) override
    {
        results.emplace_back(controller, status);
    }

    static constexpr LONG kUser = 4;
    static constexpr SHORT kModel = 2;

    std::vector<SStart> starts;
    std::vector<SNotice> notices;
    std::vector<IDispatch*> handedOver;
    std::vector<std::pair<LONG, HRESULT>> results;
    std::atomic<LONG> references{0};
    int admitted = 0;
    BOOL listed = FALSE;
    BOOL hasPrimaryLink = FALSE;
    BOOL hasBackUpLink = FALSE;

private:
    static void Invoke(IDispatch* sink, LONG id, DISPID dispid, HRESULT status, VARIANT* value)
    {
        VARIANT args[3];
        UINT count = 0;
        if (value)
            args[count++] = *value;
        args[count].vt = VT_ERROR;
        args[count++].scode = status;
        args[count].vt = VT_I4;
        args[count++].lVal = id;
        DISPPARAMS params{args, nullptr, count, 0};
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(sink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    }

    short m_primary;
    short m_backUp;
    std::string m_password = "secret";
    CInertDispatch m_dispatch;
    std::map<IDispatch*, CFakeGoOnLineDocument*> m_named;
    CRetryHandler* m_pPrimaryRetry = nullptr;
    CRetryHandler* m_pBackUpRetry = nullptr;
};

}  // namespace corvane::corvhw

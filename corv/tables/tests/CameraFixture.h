// A document (by default of model 6: 32 local cameras, 4 keyboards) with 10 users, a keyboard
// table (by default of 4 keyboards) and a camera table of a given size, for the camera tests;
// and the calls a client makes on them.
#pragma once

#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Keyboards.h"
#include "corv/tables/Users.h"

#include "corv/core/model/tests/ModelFixture.h"

#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/DispatchDriver.h"

#include <vector>

namespace corvane::corv {

namespace camera_test {

using Bytes = std::vector<BYTE>;

inline constexpr SHORT kModel = 6;
inline constexpr LONG kLocalCameras = 32;
inline constexpr LONG kUsers = 10;     // sets of 2 bytes
inline constexpr LONG kKeyboards = 4;  // sets of 1 byte
inline constexpr WORD kTitleLength = 16;

// A title as the camera keeps it: padded with blanks to the title length.
inline CString Padded(const char* text)
{
    CString title(text);
    return title + CString(' ', kTitleLength - title.GetLength());
}

// Each object the test makes goes with the test's reference at the end; the document lives on
// the stack and outlives them.
class CameraDocument {
public:
    explicit CameraDocument(LONG cameras, LONG keyboards = kKeyboards, SHORT model = kModel)
    {
        document.systemModel = model;
        capacity = new CCapacity(&document);
        document.capacity = capacity;
        users = new CUsers(&document, kUsers);
        document.users = users;
        this->keyboards = new CKeyboards(&document, keyboards);
        document.keyboards = this->keyboards;
        table = new CCameras(&document);
        document.cameras = table;
        table->SetSize(cameras);
        document.modified = FALSE;
        table->SetModified(FALSE);
    }
    CameraDocument(const CameraDocument&) = delete;
    CameraDocument& operator=(const CameraDocument&) = delete;
    ~CameraDocument()
    {
        table->InternalRelease();
        keyboards->InternalRelease();
        users->InternalRelease();
        capacity->InternalRelease();
    }

    CCamera& Camera(LONG number) { return *table->GetAt(number); }

    model_test::CTestDocument document;
    CCapacity* capacity;
    CUsers* users;
    CKeyboards* keyboards;
    CCameras* table;
};

// Points object's twin proxy at hardware, standing for the hardware server's dispatcher.
inline void BindTwin(CNoRawDataCorvaneObject& object, RecordingDispatch& hardware, LONG cookie)
{
    object.GetTwinProxy()->GetHandle().Attach(&hardware, FALSE);
    object.GetTwinProxy()->GetHandle().SetCookie(cookie);
}

// A client's calls on an object through its IDispatch.
class Client {
public:
    explicit Client(CCmdTarget& object) : m_driver(object.GetIDispatch(FALSE), FALSE) {}

    LONG GetLong(DISPID dispid)
    {
        LONG value = -99;
        m_driver.GetProperty(dispid, VT_I4, &value);
        return value;
    }
    SHORT GetShort(DISPID dispid)
    {
        SHORT value = -99;
        m_driver.GetProperty(dispid, VT_I2, &value);
        return value;
    }
    BOOL GetBool(DISPID dispid)
    {
        BOOL value = -99;
        m_driver.GetProperty(dispid, VT_BOOL, &value);
        return value;
    }
    // The characters of a BSTR property, each as a byte; "null" for a null BSTR.
    std::vector<int> GetBstrCodes(DISPID dispid)
    {
        VARIANT value;
        VariantInit(&value);
        m_driver.GetProperty(dispid, VT_VARIANT, &value);
        std::vector<int> codes;
        if (value.vt != VT_BSTR || value.bstrVal == nullptr)
            codes.push_back(-1);
        else
            codes.assign(value.bstrVal, value.bstrVal + SysStringLen(value.bstrVal));
        VariantClear(&value);
        return codes;
    }
    void Put(DISPID dispid, VARTYPE type, LONG value) { m_driver.SetProperty(dispid, type, value); }
    // A BSTR put of exactly these characters (none: a null BSTR).
    void PutBstr(DISPID dispid, const std::vector<OLECHAR>& characters, bool null = false)
    {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = null ? nullptr : SysAllocStringLen(characters.data(), static_cast<UINT>(characters.size()));
        m_driver.SetProperty(dispid, VT_VARIANT, &value);
        VariantClear(&value);
    }
    COleDispatchDriver& Driver() { return m_driver; }

private:
    COleDispatchDriver m_driver;
};

}  // namespace camera_test

}  // namespace corvane::corv

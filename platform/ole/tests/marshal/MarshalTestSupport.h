// What the codec tests share: a counted IDispatch object and a mapper that hands out
// references to the objects it has seen.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/ole/Marshal.h"

#include <vector>

namespace marshal_test {

using Bytes = std::vector<std::uint8_t>;

class CountedObject final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != IID_IDispatch) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }  // lives in the test, not on the heap
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

    ULONG references = 0;
};

// References are indexes into the objects seen, owned by a fixed endpoint.
class FakeMapper : public ole::ObjectRefMapper {
public:
    bool ToReference(IUnknown* object, ole::InterfaceKind face, ole::ObjectRef& ref) override
    {
        std::size_t index = 0;
        while (index < objects.size() && objects[index] != object)
            ++index;
        if (index == objects.size())
            objects.push_back(object);
        ref = ole::ObjectRef{owner, index + 1, face};
        return true;
    }
    IUnknown* FromReference(const ole::ObjectRef& ref) override
    {
        if (!(ref.owner == owner) || ref.object == 0 || ref.object > objects.size())
            return nullptr;
        IUnknown* object = objects[ref.object - 1];
        object->AddRef();
        return object;
    }

    ole::EndpointId owner{4242, 77};
    std::vector<IUnknown*> objects;
};

}  // namespace marshal_test

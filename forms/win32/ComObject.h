#pragma once

// COM's reference counting, written once for the objects the boxes hand to assistive tools:
// each starts with one reference, its owner's, and the last Release deletes it.

#include <atomic>
#include <windows.h>

template <typename Derived, typename... Interfaces> class ComObject : public Interfaces...
{
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete static_cast<Derived*>(this);
        return left;
    }

protected:
    ComObject() = default;
    ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    // Answers QueryInterface with this object as Interface.
    template <typename Interface> HRESULT Give(void** object)
    {
        *object = static_cast<Interface*>(static_cast<Derived*>(this));
        AddRef();
        return S_OK;
    }

private:
    std::atomic<ULONG> references_{1};
};

/*
 * Declares the creatable class with ISupportErrorInfo as its one interface map entry;
 * InterfaceSupportsErrorInfo answers, per interface id, whether calls on that interface set error
 * information.
 */
#pragma once
// The driver's COM class, the one class that callers create.
#include <windows.h>
#include <oaidl.h>
#include "ComCoClass.h"
#include "ComInterfaceMap.h"
#include "ComObjectRoot.h"
#include "QuorvelStroviLib.h"

class QuorvelStrovi : public atl::CComObjectRootEx,
                      public atl::CComCoClass<QuorvelStrovi, &CLSID_QuorvelStrovi>,
                      public ISupportErrorInfo {
public:
    QuorvelStrovi() = default;
    virtual ~QuorvelStrovi() = default;

    BEGIN_COM_MAP(QuorvelStrovi)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID iid) override;
};

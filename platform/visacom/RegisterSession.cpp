/*
 * Implements a COM session on a register test resource held in memory. Open marks it open and
 * counts it with the control. Register reads, writes and moves go to a CRegisterMemory. Message
 * I/O, locking and events fail as unsupported after the open check. Properties are only stored and
 * returned, and every member runs inside Run or RunMember with its arguments logged.
 */
#include "RegisterSession.h"
#include <oleauto.h>
#include <algorithm>
#include <bit>
#include <string>
#include "BstrView.h"
#include "ComSafeArray.h"
#include "VisaComStatus.h"

namespace visacom {
namespace {

// The length is passed explicitly, so embedded nulls are kept. An allocation failure is thrown as
// E_OUTOFMEMORY for the member's frame to return.
BSTR AllocateBstr(std::wstring_view text) {
    BSTR result = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!result) atl::ThrowHResult(E_OUTOFMEMORY);
    return result;
}

// VISA's address spaces: A16, A24, A32, A64, PXI allocated, PXI configuration, PXI BAR0 to BAR5.
bool IsAddressSpace(short space) { return (space >= 1 && space <= 4) || (space >= 9 && space <= 16); }

// Only the space and the sign of the offset are checked here. The end of a block is checked by
// CheckBlock, and a single register offset has no upper bound.
void CheckAddress(short space, LONG offset) {
    if (!IsAddressSpace(space))
        ThrowVisaError(VSIM_E_INV_ARG, L"The address space " + std::to_wstring(space) + L" is invalid");
    if (offset < 0) ThrowVisaError(VSIM_E_INV_ARG, L"The offset " + std::to_wstring(offset) + L" is invalid");
}

// VISA's data widths of a move: 1, 2 and 4 bytes.
void CheckWidth(short width) {
    // Move checks both widths with this before comparing them.
    if (width != 1 && width != 2 && width != 4)
        ThrowVisaError(VSIM_E_INV_ARG, L"The data width " + std::to_wstring(width) + L" is invalid");
}

// [[noreturn]] lets the member lambdas declared to return HRESULT end with this call and no
// return.
[[noreturn]] void ThrowNoMessageIo() {
    ThrowVisaError(VSIM_E_NSUP_OPER, L"The register test resource has no instrument to talk to");
}

[[noreturn]] void ThrowNoEvents() {
    ThrowVisaError(VSIM_E_NSUP_EVENT, L"The register test resource raises no events");
}

}  // namespace

// An open session that is released without Close is still counted closed. Close clears m_open, so
// the session is not counted twice.
CRegisterSession::~CRegisterSession() {
    if (m_open) Control().SessionClosed();
}

// Each Open adds one to the control's open-session count.
void CRegisterSession::Open(const CRegisterResource& resource) {
    m_resource = resource;
    m_open = true;
    Control().SessionOpened();
}

void CRegisterSession::RequireOpen() const {
    if (!m_open) ThrowVisaError(VSIM_E_SESSION_CLOSED, L"The session is closed");
}

// Memory holds values little-endian, as the host does: the first width bytes of a ULONG are the
// value of that width.
static_assert(std::endian::native == std::endian::little);

// value starts at 0 and only its low width bytes are filled, so the upper bytes stay zero. Bytes
// 34 12 at width 2 give 0x1234.
ULONG CRegisterSession::Peek(short space, LONG offset, int width) const {
    ULONG value = 0;
    m_memory.Read(space, offset, reinterpret_cast<BYTE*>(&value), static_cast<size_t>(width));
    return value;
}

// Only the low width bytes of value are written. 0x12345678 at width 2 writes 78 56.
void CRegisterSession::Poke(short space, LONG offset, int width, ULONG value) {
    m_memory.Write(space, offset, reinterpret_cast<const BYTE*>(&value), static_cast<size_t>(width));
}

void CRegisterSession::CheckBlock(short space, LONG offset, LONG count, int width) const {
    RequireOpen();
    CheckAddress(space, offset);
    // CheckAddress has already refused a negative offset, so the subtraction cannot overflow. The
    // product is in 64 bits. Example: offset 0x7FFFFFF0 with count 5 at width 4 needs 20 bytes but
    // only 15 remain, so it is refused.
    if (count < 0 || static_cast<LONGLONG>(count) * width > 0x7FFFFFFFLL - offset)
        ThrowVisaError(VSIM_E_INV_ARG, L"The count " + std::to_wstring(count) + L" is invalid");
}

HRESULT CRegisterSession::MoveInBlock(short space, LONG offset, LONG count, int width, VARTYPE type,
                                      SAFEARRAY** buffer) {
    // *buffer is set to null before any check, so a failing call leaves the caller no array.
    SAFEARRAY** out = RequireOut(buffer);
    CheckBlock(space, offset, count, width);
    const LONG limit = Control().BlockReadLimit();
    // A negative limit means no limit. With a limit of 3 and a count of 10, a 3-element array is
    // returned and only 3 elements are read.
    const LONG elements = limit >= 0 ? std::min(count, limit) : count;
    atl::CComSafeArray array(::SafeArrayCreateVector(type, 0, static_cast<ULONG>(elements)));
    if (!array.Get()) atl::ThrowHResult(E_OUTOFMEMORY);
    // A count of 0 returns an empty array without touching its data.
    if (elements > 0) {
        atl::CSafeArrayDataAccess access(array.Get());
        atl::ThrowIfFailed(access.Result());
        // Memory holds its elements little-endian, as the array does on this platform.
        m_memory.Read(space, offset, static_cast<BYTE*>(access.Data()), static_cast<size_t>(elements) * width);
    }
    *out = array.Detach();
    return S_OK;
}

HRESULT CRegisterSession::MoveOutBlock(short space, LONG offset, LONG count, int width, VARTYPE type,
                                       SAFEARRAY** buffer) {
    // The block is checked before the array, so a closed session or a bad address is reported
    // first. *buffer is only read, never replaced.
    CheckBlock(space, offset, count, width);
    SAFEARRAY* array = buffer ? *buffer : nullptr;
    VARTYPE arrayType = VT_EMPTY;
    LONG lower = 0;
    LONG upper = -1;
    // The array's type must match the width exactly. MoveOut16, for example, needs VT_UI2.
    if (!array || ::SafeArrayGetDim(array) != 1 || FAILED(::SafeArrayGetVartype(array, &arrayType)) ||
        arrayType != type || FAILED(::SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(::SafeArrayGetUBound(array, 1, &upper)))
        ThrowVisaError(VSIM_E_INV_ARG, L"The data to move is not a one-dimensional array of its width");
    // The element count is computed in 64 bits from both bounds. A nonzero lower bound is allowed,
    // and the data is taken from the array's first element.
    if (count > static_cast<LONGLONG>(upper) - lower + 1)
        ThrowVisaError(VSIM_E_INV_ARG, L"The count " + std::to_wstring(count) + L" exceeds the array");
    // A count of 0 leaves memory untouched and does not access the array.
    if (count == 0) return S_OK;
    atl::CSafeArrayDataAccess access(array);
    atl::ThrowIfFailed(access.Result());
    m_memory.Write(space, offset, static_cast<const BYTE*>(access.Data()), static_cast<size_t>(count) * width);
    return S_OK;
}

// IVisaSession

STDMETHODIMP CRegisterSession::get_ResourceName(BSTR* val) {
    // The open check comes before RequireOut in these getters, so a closed session leaves *val as
    // the caller had it.
    return Run(IID_IVisaSession, L"get_ResourceName", [&] {
        RequireOpen();
        *RequireOut(val) = AllocateBstr(m_resource.name);
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::get_ResourceClass(BSTR* val) {
    return Run(IID_IVisaSession, L"get_ResourceClass", [&] {
        RequireOpen();
        *RequireOut(val) = AllocateBstr(L"INSTR");
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::get_HardwareInterfaceName(BSTR* val) {
    return Run(IID_IVisaSession, L"get_HardwareInterfaceName", [&] {
        RequireOpen();
        *RequireOut(val) = AllocateBstr(m_resource.kind + std::to_wstring(m_resource.board));
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::get_HardwareInterfaceType(short* val) {
    return Run(IID_IVisaSession, L"get_HardwareInterfaceType", [&] {
        RequireOpen();
        *RequireOut(val) = m_resource.interfaceType;
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::get_HardwareInterfaceNumber(unsigned short* val) {
    return Run(IID_IVisaSession, L"get_HardwareInterfaceNumber", [&] {
        RequireOpen();
        *RequireOut(val) = m_resource.board;
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::get_ResourceManufacturerName(BSTR* val) {
    return Run(IID_IVisaSession, L"get_ResourceManufacturerName", [&] {
        RequireOpen();
        *RequireOut(val) = AllocateBstr(ErrorSource);
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::get_ResourceManufacturerID(unsigned short* val) {
    return Run(IID_IVisaSession, L"get_ResourceManufacturerID", [&] {
        RequireOpen();
        // The stand-in is no registered manufacturer.
        *RequireOut(val) = 0;
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::get_Timeout(LONG* val) {
    return Run(IID_IVisaSession, L"get_Timeout", [&] {
        RequireOpen();
        *RequireOut(val) = m_timeout;
        return S_OK;
    });
}

// -1 is accepted and -2 is refused. The value is logged.
STDMETHODIMP CRegisterSession::put_Timeout(LONG val) {
    return Run(
        IID_IVisaSession, L"put_Timeout",
        [&] {
            RequireOpen();
            if (val < -1) ThrowVisaError(VSIM_E_INV_ARG, L"The timeout " + std::to_wstring(val) + L" is invalid");
            m_timeout = val;
            return S_OK;
        },
        val);
}

// Unlike the other members, this one does not check that the session is open.
STDMETHODIMP CRegisterSession::get_LastStatus(LONG* val) {
    // Asking for the last status is no operation of its own: it leaves the status as it is.
    return RunMember(IID_IVisaSession, L"get_LastStatus", [&] {
        *RequireOut(val) = m_lastStatus;
        return S_OK;
    });
}

// accessKey is cleared and the session checked before the call fails as unsupported. The requested
// key is logged as quoted text.
STDMETHODIMP CRegisterSession::LockRsrc(LONG type, LONG lockTimeout, BSTR requestedKey, BSTR* accessKey) {
    return Run(
        IID_IVisaSession, L"LockRsrc",
        [&]() -> HRESULT {
            RequireOut(accessKey);
            RequireOpen();
            ThrowVisaError(VSIM_E_NSUP_OPER, L"The register test resource cannot be locked");
        },
        type, lockTimeout, CQuotedText{BstrView(requestedKey)});
}

STDMETHODIMP CRegisterSession::UnlockRsrc() {
    return Run(IID_IVisaSession, L"UnlockRsrc", [&]() -> HRESULT {
        RequireOpen();
        ThrowVisaError(VSIM_E_NSUP_OPER, L"The register test resource cannot be locked");
    });
}

STDMETHODIMP CRegisterSession::GetAttribute(ULONG attribute, VARIANT* val) {
    return Run(
        IID_IVisaSession, L"GetAttribute",
        [&] {
            // VariantInit leaves *val empty, so every failure after this point returns VT_EMPTY.
            if (!val) ThrowVisaError(E_POINTER, L"A null pointer was passed for a result");
            ::VariantInit(val);
            RequireOpen();
            auto found = m_attributes.find(attribute);
            // Only attributes set through SetAttribute can be read back. Any other attribute fails
            // with VSIM_E_NSUP_ATTR.
            if (found == m_attributes.end())
                ThrowVisaError(VSIM_E_NSUP_ATTR, L"Attribute " + std::to_wstring(attribute) + L" has not been set");
            // The result of CopyTo becomes the member's HRESULT.
            return found->second.CopyTo(val);
        },
        attribute);
}

STDMETHODIMP CRegisterSession::SetAttribute(ULONG attribute, VARIANT val) {
    return Run(
        IID_IVisaSession, L"SetAttribute",
        [&] {
            RequireOpen();
            // Like the socket session, it keeps the values it is given and reads them back.
            atl::CComVariant copy;
            // The copy is made before the map changes, so a failed copy leaves the old value in
            // place. A repeated attribute overwrites its value.
            atl::ThrowIfFailed(copy.CopyFrom(val));
            m_attributes[attribute] = std::move(copy);
            return S_OK;
        },
        attribute, CVariantValue{val});
}

// A second Close fails through RequireOpen and is not counted again.
STDMETHODIMP CRegisterSession::Close() {
    return Run(IID_IVisaSession, L"Close", [&] {
        RequireOpen();
        m_open = false;
        Control().SessionClosed();
        return S_OK;
    });
}

// IMessage

STDMETHODIMP CRegisterSession::Read(LONG count, SAFEARRAY** buffer) {
    return Run(
        IID_IMessage, L"Read",
        [&]() -> HRESULT {
            // The out pointer is cleared before the open check. A closed session then reports
            // VSIM_E_SESSION_CLOSED, and an open one the missing message I/O.
            RequireOut(buffer);
            RequireOpen();
            ThrowNoMessageIo();
        },
        count);
}

STDMETHODIMP CRegisterSession::ReadString(LONG count, BSTR* buffer) {
    return Run(
        IID_IMessage, L"ReadString",
        [&]() -> HRESULT {
            RequireOut(buffer);
            RequireOpen();
            ThrowNoMessageIo();
        },
        count);
}

STDMETHODIMP CRegisterSession::Write(SAFEARRAY** buffer, LONG count, LONG* retCount) {
    return Run(
        IID_IMessage, L"Write",
        [&]() -> HRESULT {
            RequireOut(retCount);
            RequireOpen();
            ThrowNoMessageIo();
        },
        count, CArrayElements{buffer ? *buffer : nullptr});
}

STDMETHODIMP CRegisterSession::WriteString(BSTR buffer, LONG* retCount) {
    return Run(
        IID_IMessage, L"WriteString",
        [&]() -> HRESULT {
            RequireOut(retCount);
            RequireOpen();
            ThrowNoMessageIo();
        },
        CQuotedText{BstrView(buffer)});
}

STDMETHODIMP CRegisterSession::ReadSTB(short* statusByte) {
    return Run(IID_IMessage, L"ReadSTB", [&]() -> HRESULT {
        RequireOut(statusByte);
        RequireOpen();
        ThrowNoMessageIo();
    });
}

STDMETHODIMP CRegisterSession::Clear() {
    return Run(IID_IMessage, L"Clear", [&]() -> HRESULT {
        RequireOpen();
        ThrowNoMessageIo();
    });
}

STDMETHODIMP CRegisterSession::AssertTrigger(LONG protocol) {
    return Run(
        IID_IMessage, L"AssertTrigger",
        [&]() -> HRESULT {
            RequireOpen();
            ThrowNoMessageIo();
        },
        protocol);
}

STDMETHODIMP CRegisterSession::get_TerminationCharacter(BYTE* val) {
    return Run(IID_IMessage, L"get_TerminationCharacter", [&] {
        RequireOpen();
        *RequireOut(val) = m_termChar;
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::put_TerminationCharacter(BYTE val) {
    return Run(
        IID_IMessage, L"put_TerminationCharacter",
        [&] {
            RequireOpen();
            m_termChar = val;
            return S_OK;
        },
        static_cast<int>(val));
}

STDMETHODIMP CRegisterSession::get_TerminationCharacterEnabled(VARIANT_BOOL* val) {
    return Run(IID_IMessage, L"get_TerminationCharacterEnabled", [&] {
        RequireOpen();
        *RequireOut(val) = m_termCharEnabled ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::put_TerminationCharacterEnabled(VARIANT_BOOL val) {
    return Run(
        IID_IMessage, L"put_TerminationCharacterEnabled",
        [&] {
            RequireOpen();
            // Any nonzero VARIANT_BOOL counts as true, and the log shows true or false.
            m_termCharEnabled = val != VARIANT_FALSE;
            return S_OK;
        },
        val != VARIANT_FALSE);
}

STDMETHODIMP CRegisterSession::get_SendEndEnabled(VARIANT_BOOL* val) {
    return Run(IID_IMessage, L"get_SendEndEnabled", [&] {
        RequireOpen();
        *RequireOut(val) = m_sendEndEnabled ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::put_SendEndEnabled(VARIANT_BOOL val) {
    return Run(
        IID_IMessage, L"put_SendEndEnabled",
        [&] {
            RequireOpen();
            m_sendEndEnabled = val != VARIANT_FALSE;
            return S_OK;
        },
        val != VARIANT_FALSE);
}

STDMETHODIMP CRegisterSession::get_IOProtocol(short* val) {
    return Run(IID_IMessage, L"get_IOProtocol", [&] {
        RequireOpen();
        *RequireOut(val) = m_ioProtocol;
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::put_IOProtocol(short val) {
    return Run(
        IID_IMessage, L"put_IOProtocol",
        [&] {
            RequireOpen();
            // Any value is kept, so that a client can be shown one it does not know.
            m_ioProtocol = val;
            return S_OK;
        },
        val);
}

// IRegister

STDMETHODIMP CRegisterSession::In8(short space, LONG offset, BYTE* val) {
    return Run(
        IID_IRegister, L"In8",
        [&] {
            // The result is cleared before the open and address checks. Unwritten addresses read
            // as 0.
            BYTE* out = RequireOut(val);
            RequireOpen();
            CheckAddress(space, offset);
            *out = static_cast<BYTE>(Peek(space, offset, 1));
            return S_OK;
        },
        space, offset);
}

STDMETHODIMP CRegisterSession::In16(short space, LONG offset, short* val) {
    return Run(
        IID_IRegister, L"In16",
        [&] {
            short* out = RequireOut(val);
            RequireOpen();
            CheckAddress(space, offset);
            *out = static_cast<short>(Peek(space, offset, 2));
            return S_OK;
        },
        space, offset);
}

STDMETHODIMP CRegisterSession::In32(short space, LONG offset, LONG* val) {
    return Run(
        IID_IRegister, L"In32",
        [&] {
            LONG* out = RequireOut(val);
            RequireOpen();
            CheckAddress(space, offset);
            *out = static_cast<LONG>(Peek(space, offset, 4));
            return S_OK;
        },
        space, offset);
}

STDMETHODIMP CRegisterSession::Out8(short space, LONG offset, BYTE val) {
    return Run(
        IID_IRegister, L"Out8",
        [&] {
            RequireOpen();
            CheckAddress(space, offset);
            Poke(space, offset, 1, val);
            return S_OK;
        },
        space, offset, static_cast<int>(val));
}

STDMETHODIMP CRegisterSession::Out16(short space, LONG offset, short val) {
    return Run(
        IID_IRegister, L"Out16",
        [&] {
            RequireOpen();
            CheckAddress(space, offset);
            // Going through USHORT keeps the value's low two bytes. -1 writes FF FF.
            Poke(space, offset, 2, static_cast<USHORT>(val));
            return S_OK;
        },
        space, offset, val);
}

STDMETHODIMP CRegisterSession::Out32(short space, LONG offset, LONG val) {
    return Run(
        IID_IRegister, L"Out32",
        [&] {
            RequireOpen();
            CheckAddress(space, offset);
            Poke(space, offset, 4, static_cast<ULONG>(val));
            return S_OK;
        },
        space, offset, val);
}

STDMETHODIMP CRegisterSession::MoveIn8(short space, LONG offset, LONG count, SAFEARRAY** buffer) {
    return Run(
        IID_IRegister, L"MoveIn8", [&] { return MoveInBlock(space, offset, count, 1, VT_UI1, buffer); }, space,
        offset, count);
}

STDMETHODIMP CRegisterSession::MoveIn16(short space, LONG offset, LONG count, SAFEARRAY** buffer) {
    return Run(
        IID_IRegister, L"MoveIn16", [&] { return MoveInBlock(space, offset, count, 2, VT_UI2, buffer); }, space,
        offset, count);
}

STDMETHODIMP CRegisterSession::MoveIn32(short space, LONG offset, LONG count, SAFEARRAY** buffer) {
    return Run(
        IID_IRegister, L"MoveIn32", [&] { return MoveInBlock(space, offset, count, 4, VT_UI4, buffer); }, space,
        offset, count);
}

STDMETHODIMP CRegisterSession::MoveOut8(short space, LONG offset, LONG count, SAFEARRAY** buffer) {
    return Run(
        IID_IRegister, L"MoveOut8", [&] { return MoveOutBlock(space, offset, count, 1, VT_UI1, buffer); }, space,
        offset, count, CArrayElements{buffer ? *buffer : nullptr});
}

STDMETHODIMP CRegisterSession::MoveOut16(short space, LONG offset, LONG count, SAFEARRAY** buffer) {
    return Run(
        IID_IRegister, L"MoveOut16", [&] { return MoveOutBlock(space, offset, count, 2, VT_UI2, buffer); }, space,
        offset, count, CArrayElements{buffer ? *buffer : nullptr});
}

STDMETHODIMP CRegisterSession::MoveOut32(short space, LONG offset, LONG count, SAFEARRAY** buffer) {
    return Run(
        IID_IRegister, L"MoveOut32", [&] { return MoveOutBlock(space, offset, count, 4, VT_UI4, buffer); }, space,
        offset, count, CArrayElements{buffer ? *buffer : nullptr});
}

STDMETHODIMP CRegisterSession::Move(short sourceSpace, LONG sourceOffset, short sourceWidth, short destinationSpace,
                                    LONG destinationOffset, short destinationWidth, LONG count) {
    return Run(
        IID_IRegister, L"Move",
        [&] {
            // The widths are checked before the open check inside CheckBlock, so a bad width is
            // reported even on a closed session.
            CheckWidth(sourceWidth);
            CheckWidth(destinationWidth);
            if (sourceWidth != destinationWidth)
                ThrowVisaError(VSIM_E_INV_ARG, L"The register test resource moves between equal widths only");
            CheckBlock(sourceSpace, sourceOffset, count, sourceWidth);
            CheckBlock(destinationSpace, destinationOffset, count, destinationWidth);
            // Elements are copied one at a time upward from index 0. With source 0x10, destination
            // 0x20, width 2 and count 3, it copies 0x10 to 0x20, 0x12 to 0x22 and 0x14 to 0x24.
            for (LONG i = 0; i < count; ++i) {
                // i * sourceWidth cannot overflow LONG, because CheckBlock bounded count * width
                // by 0x7FFFFFFF - offset.
                const LONG step = i * sourceWidth;
                Poke(destinationSpace, destinationOffset + step, destinationWidth,
                     Peek(sourceSpace, sourceOffset + step, sourceWidth));
            }
            return S_OK;
        },
        sourceSpace, sourceOffset, sourceWidth, destinationSpace, destinationOffset, destinationWidth, count);
}

STDMETHODIMP CRegisterSession::get_SourceBigEndian(VARIANT_BOOL* val) {
    return Run(IID_IRegister, L"get_SourceBigEndian", [&] {
        RequireOpen();
        *RequireOut(val) = m_sourceBigEndian ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::put_SourceBigEndian(VARIANT_BOOL val) {
    return Run(
        IID_IRegister, L"put_SourceBigEndian",
        [&] {
            RequireOpen();
            // The flag is only stored and returned.
            m_sourceBigEndian = val != VARIANT_FALSE;
            return S_OK;
        },
        val);
}

STDMETHODIMP CRegisterSession::get_DestinationBigEndian(VARIANT_BOOL* val) {
    return Run(IID_IRegister, L"get_DestinationBigEndian", [&] {
        RequireOpen();
        *RequireOut(val) = m_destinationBigEndian ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::put_DestinationBigEndian(VARIANT_BOOL val) {
    return Run(
        IID_IRegister, L"put_DestinationBigEndian",
        [&] {
            RequireOpen();
            m_destinationBigEndian = val != VARIANT_FALSE;
            return S_OK;
        },
        val);
}

STDMETHODIMP CRegisterSession::get_SourceIncrement(LONG* val) {
    return Run(IID_IRegister, L"get_SourceIncrement", [&] {
        RequireOpen();
        *RequireOut(val) = m_sourceIncrement;
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::put_SourceIncrement(LONG val) {
    return Run(
        IID_IRegister, L"put_SourceIncrement",
        [&] {
            RequireOpen();
            // Any value is kept, and it is only returned by the getter.
            m_sourceIncrement = val;
            return S_OK;
        },
        val);
}

STDMETHODIMP CRegisterSession::get_DestinationIncrement(LONG* val) {
    return Run(IID_IRegister, L"get_DestinationIncrement", [&] {
        RequireOpen();
        *RequireOut(val) = m_destinationIncrement;
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::put_DestinationIncrement(LONG val) {
    return Run(
        IID_IRegister, L"put_DestinationIncrement",
        [&] {
            RequireOpen();
            m_destinationIncrement = val;
            return S_OK;
        },
        val);
}

// ISharedRegister

STDMETHODIMP CRegisterSession::AllocateMemory(LONG size, LONG* offset) {
    return Run(
        IID_ISharedRegister, L"AllocateMemory",
        [&] {
            // The result is cleared before the open and size checks.
            LONG* out = RequireOut(offset);
            RequireOpen();
            // Blocks are aligned to 8 bytes.
            const LONGLONG aligned = (static_cast<LONGLONG>(size) + 7) / 8 * 8;
            if (size < 1 || aligned > 0x7FFFFFFFLL - m_nextAllocation)
                ThrowVisaError(VSIM_E_INV_ARG, L"The size " + std::to_wstring(size) + L" cannot be allocated");
            *out = m_nextAllocation;
            // The map keeps the requested size under the block's offset. FreeMemory erases the
            // entry but does not lower m_nextAllocation.
            m_allocations[m_nextAllocation] = size;
            m_nextAllocation += static_cast<LONG>(aligned);
            return S_OK;
        },
        size);
}

STDMETHODIMP CRegisterSession::FreeMemory(LONG offset) {
    return Run(
        IID_ISharedRegister, L"FreeMemory",
        [&] {
            RequireOpen();
            // An offset that was never allocated, or was already freed, erases nothing and is
            // refused.
            if (m_allocations.erase(offset) == 0)
                ThrowVisaError(VSIM_E_INV_ARG, L"No memory was allocated at " + std::to_wstring(offset));
            return S_OK;
        },
        offset);
}

// IEventManager

STDMETHODIMP CRegisterSession::get_MaximumQueueLength(LONG* val) {
    return Run(IID_IEventManager, L"get_MaximumQueueLength", [&] {
        RequireOpen();
        *RequireOut(val) = m_maximumQueueLength;
        return S_OK;
    });
}

STDMETHODIMP CRegisterSession::put_MaximumQueueLength(LONG val) {
    return Run(
        IID_IEventManager, L"put_MaximumQueueLength",
        [&] {
            RequireOpen();
            // Lengths below 1 are refused, and the value is only stored.
            if (val < 1)
                ThrowVisaError(VSIM_E_INV_ARG, L"The queue length " + std::to_wstring(val) + L" is invalid");
            m_maximumQueueLength = val;
            return S_OK;
        },
        val);
}

STDMETHODIMP CRegisterSession::EnableEvent(LONG eventType, LONG mechanism, LONG customEventType) {
    return Run(
        IID_IEventManager, L"EnableEvent",
        [&]() -> HRESULT {
            RequireOpen();
            // The event members check that the session is open, then fail with VSIM_E_NSUP_EVENT.
            ThrowNoEvents();
        },
        eventType, mechanism, customEventType);
}

STDMETHODIMP CRegisterSession::DisableEvent(LONG eventType, LONG mechanism, LONG customEventType) {
    return Run(
        IID_IEventManager, L"DisableEvent",
        [&]() -> HRESULT {
            RequireOpen();
            ThrowNoEvents();
        },
        eventType, mechanism, customEventType);
}

STDMETHODIMP CRegisterSession::DiscardEvents(LONG eventType, LONG mechanism, LONG customEventType) {
    return Run(
        IID_IEventManager, L"DiscardEvents",
        [&]() -> HRESULT {
            RequireOpen();
            ThrowNoEvents();
        },
        eventType, mechanism, customEventType);
}

STDMETHODIMP CRegisterSession::InstallHandler(LONG eventType, IUnknown*, LONG userHandle, LONG customEventType) {
    return Run(
        IID_IEventManager, L"InstallHandler",
        [&]() -> HRESULT {
            RequireOpen();
            ThrowNoEvents();
        },
        eventType, userHandle, customEventType);
}

STDMETHODIMP CRegisterSession::UninstallHandler(LONG eventType, LONG userHandle, LONG customEventType) {
    return Run(
        IID_IEventManager, L"UninstallHandler",
        [&]() -> HRESULT {
            RequireOpen();
            ThrowNoEvents();
        },
        eventType, userHandle, customEventType);
}

STDMETHODIMP CRegisterSession::WaitOnEvent(LONG timeout, LONG eventType, LONG customEventType, IUnknown** event) {
    return Run(
        IID_IEventManager, L"WaitOnEvent",
        [&]() -> HRESULT {
            // The event pointer is cleared before the open check.
            RequireOut(event);
            RequireOpen();
            ThrowNoEvents();
        },
        timeout, eventType, customEventType);
}

// ISupportErrorInfo

STDMETHODIMP CRegisterSession::InterfaceSupportsErrorInfo(REFIID iid) {
    // Reports S_OK for the five interfaces this session implements and S_FALSE for any other.
    const bool supported = IsEqualIID(iid, IID_IVisaSession) || IsEqualIID(iid, IID_IMessage) ||
                           IsEqualIID(iid, IID_IRegister) || IsEqualIID(iid, IID_ISharedRegister) ||
                           IsEqualIID(iid, IID_IEventManager);
    return supported ? S_OK : S_FALSE;
}

}  // namespace visacom

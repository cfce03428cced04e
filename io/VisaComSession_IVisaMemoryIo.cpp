// CVisaComSession's register and memory I/O over the optional IRegister and ISharedRegister.
#include <cstring>
#include <iterator>
#include "ComSafeArray.h"
#include "io/VisaComSession.h"

namespace {

// VISA-COM carries offsets as signed 32-bit numbers.
constexpr ULONGLONG LargestOffset = 0x7FFFFFFF;

// VISA's address spaces by the driver's codes: A16, A24, A32, A64, PXI configuration space,
// PXI BAR0 to BAR5, PXI allocated space.
constexpr short VisaAddressSpaces[] = {1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 9};

// VISA's data widths of a move by the driver's codes: 8, 16 and 32 bits.
constexpr short VisaDataWidths[] = {1, 2, 4};

}  // namespace

using RegisterBlockCall = HRESULT(STDMETHODCALLTYPE IRegister::*)(short, LONG, LONG, SAFEARRAY**);

// Holds everything that differs between the 8-, 16- and 32-bit block moves: the member names used
// in refusals, the SAFEARRAY element type and its byte size, the IRegister methods reached through
// pointers to members, and the error texts the buffer paths report. The helpers below work from
// one of these forms, so adding a width means adding a form rather than new code.
struct CRegisterBlockForm {
    const char* moveIn;
    const char* moveOut;
    VARTYPE type;
    // Must equal the byte size of type. MoveInBuffer compares it with the returned array's element
    // size, and both buffer paths multiply count by it.
    std::size_t elementSize;
    // Both methods take a space, an offset, a count and an array pointer by address: in fills the
    // pointer, out is given an array to send.
    RegisterBlockCall in;
    RegisterBlockCall out;
    const char* inCopyFailure;
    const char* outAllocationFailure;
    const char* outCopyFailure;
};

namespace {

// Built once, on the first call, as a function-local static and returned by reference, so every
// caller shares the same form.
const CRegisterBlockForm& Block8() {
    static const CRegisterBlockForm form{
        "MoveIn8", "MoveOut8", VT_UI1, 1, &IRegister::MoveIn8, &IRegister::MoveOut8,
        "MoveIn8 function failed to copy data into the user buffer.", "MoveOut8 could not allocate SAFEARRAY.",
        "MoveOut8 could not copy data to SAFEARRAY."};
    return form;
}

const CRegisterBlockForm& Block16() {
    static const CRegisterBlockForm form{
        "MoveIn16", "MoveOut16", VT_UI2, 2, &IRegister::MoveIn16, &IRegister::MoveOut16,
        "MoveIn16 function failed to copy data into the user buffer.", "MoveOut16 could not allocate SAFEARRAY.",
        "MoveOut16 could not copy data to SAFEARRAY."};
    return form;
}

const CRegisterBlockForm& Block32() {
    static const CRegisterBlockForm form{
        "MoveIn32", "MoveOut32", VT_UI4, 4, &IRegister::MoveIn32, &IRegister::MoveOut32,
        "MoveIn32 function failed to copy data into the user buffer.", "MoveOut32 could not allocate SAFEARRAY.",
        "MoveOut32 could not copy data to SAFEARRAY."};
    return form;
}

}  // namespace

// A null output is refused before anything else, so it is reported even on an unconnected session.
// RegisterAddress then checks the connection, the offset and the space, and value is written only
// by the register call.
HRESULT CVisaComSession::In8(int space, ULONGLONG offset, BYTE* value) {
    if (!value) return RefuseNull("In8", "puVal");
    short visaSpace = 0;
    long visaOffset = 0;
    HRESULT hr = RegisterAddress(space, offset, visaSpace, visaOffset);
    if (FAILED(hr)) return hr;
    return m_register->In8(visaSpace, visaOffset, value);
}

// Follows the same order as In8; the 16-bit value comes back as a signed short.
HRESULT CVisaComSession::In16(int space, ULONGLONG offset, short* value) {
    if (!value) return RefuseNull("In16", "psVal");
    short visaSpace = 0;
    long visaOffset = 0;
    HRESULT hr = RegisterAddress(space, offset, visaSpace, visaOffset);
    if (FAILED(hr)) return hr;
    return m_register->In16(visaSpace, visaOffset, value);
}

HRESULT CVisaComSession::In32(int space, ULONGLONG offset, long* value) {
    if (!value) return RefuseNull("In32", "plVal");
    short visaSpace = 0;
    long visaOffset = 0;
    HRESULT hr = RegisterAddress(space, offset, visaSpace, visaOffset);
    if (FAILED(hr)) return hr;
    return m_register->In32(visaSpace, visaOffset, value);
}

HRESULT CVisaComSession::In64(int, ULONGLONG, LONGLONG*) { return Refuse64Bit(); }

// The value is passed by value, so unlike the reads there is no null check. A failed address check
// returns before the register is touched.
HRESULT CVisaComSession::Out8(int space, ULONGLONG offset, BYTE value) {
    short visaSpace = 0;
    long visaOffset = 0;
    HRESULT hr = RegisterAddress(space, offset, visaSpace, visaOffset);
    if (FAILED(hr)) return hr;
    return m_register->Out8(visaSpace, visaOffset, value);
}

HRESULT CVisaComSession::Out16(int space, ULONGLONG offset, short value) {
    short visaSpace = 0;
    long visaOffset = 0;
    HRESULT hr = RegisterAddress(space, offset, visaSpace, visaOffset);
    if (FAILED(hr)) return hr;
    return m_register->Out16(visaSpace, visaOffset, value);
}

HRESULT CVisaComSession::Out32(int space, ULONGLONG offset, long value) {
    short visaSpace = 0;
    long visaOffset = 0;
    HRESULT hr = RegisterAddress(space, offset, visaSpace, visaOffset);
    if (FAILED(hr)) return hr;
    return m_register->Out32(visaSpace, visaOffset, value);
}

HRESULT CVisaComSession::Out64(int, ULONGLONG, LONGLONG) { return Refuse64Bit(); }

// Each width has three forms: a wrapper that receives the array, a raw SAFEARRAY** that receives
// it, and a caller buffer into which the elements are copied.
HRESULT CVisaComSession::MoveIn8(int space, ULONGLONG offset, long count, atl::CComSafeArray& data) {
    return MoveInWrapper(Block8(), space, offset, count, data);
}

HRESULT CVisaComSession::MoveIn8(int space, ULONGLONG offset, long count, SAFEARRAY** data) {
    return MoveInArray(Block8(), space, offset, count, data);
}

HRESULT CVisaComSession::MoveIn8(int space, ULONGLONG offset, long count, BYTE* buffer) {
    return MoveInBuffer(Block8(), space, offset, count, buffer);
}

HRESULT CVisaComSession::MoveIn16(int space, ULONGLONG offset, long count, atl::CComSafeArray& data) {
    return MoveInWrapper(Block16(), space, offset, count, data);
}

HRESULT CVisaComSession::MoveIn16(int space, ULONGLONG offset, long count, SAFEARRAY** data) {
    return MoveInArray(Block16(), space, offset, count, data);
}

HRESULT CVisaComSession::MoveIn16(int space, ULONGLONG offset, long count, USHORT* buffer) {
    return MoveInBuffer(Block16(), space, offset, count, buffer);
}

HRESULT CVisaComSession::MoveIn32(int space, ULONGLONG offset, long count, atl::CComSafeArray& data) {
    return MoveInWrapper(Block32(), space, offset, count, data);
}

HRESULT CVisaComSession::MoveIn32(int space, ULONGLONG offset, long count, SAFEARRAY** data) {
    return MoveInArray(Block32(), space, offset, count, data);
}

HRESULT CVisaComSession::MoveIn32(int space, ULONGLONG offset, long count, ULONG* buffer) {
    return MoveInBuffer(Block32(), space, offset, count, buffer);
}

HRESULT CVisaComSession::MoveIn64(int, ULONGLONG, long, atl::CComSafeArray&) { return Refuse64Bit(); }

HRESULT CVisaComSession::MoveIn64(int, ULONGLONG, long, SAFEARRAY**) { return Refuse64Bit(); }

HRESULT CVisaComSession::MoveIn64(int, ULONGLONG, long, ULONGLONG*) { return Refuse64Bit(); }

// Access is checked before MoveOutArray's null test, so an empty wrapper on an unconnected session
// reports the connection rather than a null array. The raw-pointer overload tests for null first.
HRESULT CVisaComSession::MoveOut8(int space, ULONGLONG offset, long count, const atl::CComSafeArray& data) {
    HRESULT hr = CheckRegisterAccess();
    return FAILED(hr) ? hr : MoveOutArray(Block8(), space, offset, count, data.Get());
}

HRESULT CVisaComSession::MoveOut8(int space, ULONGLONG offset, long count, SAFEARRAY* data) {
    return MoveOutArray(Block8(), space, offset, count, data);
}

HRESULT CVisaComSession::MoveOut8(int space, ULONGLONG offset, long count, const BYTE* buffer) {
    return MoveOutBuffer(Block8(), space, offset, count, buffer);
}

HRESULT CVisaComSession::MoveOut16(int space, ULONGLONG offset, long count, const atl::CComSafeArray& data) {
    HRESULT hr = CheckRegisterAccess();
    return FAILED(hr) ? hr : MoveOutArray(Block16(), space, offset, count, data.Get());
}

HRESULT CVisaComSession::MoveOut16(int space, ULONGLONG offset, long count, SAFEARRAY* data) {
    return MoveOutArray(Block16(), space, offset, count, data);
}

HRESULT CVisaComSession::MoveOut16(int space, ULONGLONG offset, long count, const USHORT* buffer) {
    return MoveOutBuffer(Block16(), space, offset, count, buffer);
}

HRESULT CVisaComSession::MoveOut32(int space, ULONGLONG offset, long count, const atl::CComSafeArray& data) {
    HRESULT hr = CheckRegisterAccess();
    return FAILED(hr) ? hr : MoveOutArray(Block32(), space, offset, count, data.Get());
}

HRESULT CVisaComSession::MoveOut32(int space, ULONGLONG offset, long count, SAFEARRAY* data) {
    return MoveOutArray(Block32(), space, offset, count, data);
}

HRESULT CVisaComSession::MoveOut32(int space, ULONGLONG offset, long count, const ULONG* buffer) {
    return MoveOutBuffer(Block32(), space, offset, count, buffer);
}

HRESULT CVisaComSession::MoveOut64(int, ULONGLONG, long, const atl::CComSafeArray&) { return Refuse64Bit(); }

HRESULT CVisaComSession::MoveOut64(int, ULONGLONG, long, SAFEARRAY*) { return Refuse64Bit(); }

HRESULT CVisaComSession::MoveOut64(int, ULONGLONG, long, const ULONGLONG*) { return Refuse64Bit(); }

// Both offsets, then both spaces, then both widths.
HRESULT CVisaComSession::Move(int sourceSpace, ULONGLONG sourceOffset, int sourceWidth, int destinationSpace,
                              ULONGLONG destinationOffset, int destinationWidth, long count) {
    // Access is checked before any argument. Each later check runs only while hr has succeeded, so
    // the first check that fails is the one reported.
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    long visaSourceOffset = 0;
    long visaDestinationOffset = 0;
    short visaSourceSpace = 0;
    short visaDestinationSpace = 0;
    hr = CheckOffset(sourceOffset, visaSourceOffset);
    if (SUCCEEDED(hr)) hr = CheckOffset(destinationOffset, visaDestinationOffset);
    if (SUCCEEDED(hr)) hr = MapAddressSpace(sourceSpace, visaSourceSpace);
    if (SUCCEEDED(hr)) hr = MapAddressSpace(destinationSpace, visaDestinationSpace);
    if (FAILED(hr)) return hr;
    // Casting to unsigned turns a negative code into a large one, so a single bound test rejects
    // both ends: -1 becomes 4294967295, which is not below 3.
    const unsigned sourceCode = static_cast<unsigned>(sourceWidth);
    const unsigned destinationCode = static_cast<unsigned>(destinationWidth);
    if (sourceCode >= std::size(VisaDataWidths) || destinationCode >= std::size(VisaDataWidths)) {
        return ErrorReporter()->ReportIoError("Unsupported VISA data width.");
    }
    // Width codes index VisaDataWidths; for example, sourceWidth 1 sends 2 and destinationWidth 2
    // sends 4. The count is passed through unchecked.
    return m_register->Move(visaSourceSpace, visaSourceOffset, VisaDataWidths[sourceCode], visaDestinationSpace,
                            visaDestinationOffset, VisaDataWidths[destinationCode], count);
}

// The arguments are ignored and the output is never written. Access is still checked, so an
// unconnected session reports that first.
HRESULT CVisaComSession::MoveAsync(int, ULONGLONG, int, int, ULONGLONG, int, long, long*) {
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    return ErrorReporter()->ReportIoError("The VISA-COM session does not support the MoveAsync operation.");
}

HRESULT CVisaComSession::SetSourceBigEndian(bool bigEndian) {
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    return m_register->put_SourceBigEndian(bigEndian ? VARIANT_TRUE : VARIANT_FALSE);
}

// A null output is refused before the access check. The output is written only when the read
// succeeds, and any nonzero VARIANT_BOOL counts as true.
HRESULT CVisaComSession::GetSourceBigEndian(bool* bigEndian) {
    if (!bigEndian) return RefuseNull("GetSourceBigEndian", "pbBigEndian");
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    VARIANT_BOOL value = VARIANT_FALSE;
    hr = m_register->get_SourceBigEndian(&value);
    if (SUCCEEDED(hr)) *bigEndian = value != VARIANT_FALSE;
    return hr;
}

HRESULT CVisaComSession::SetDestinationBigEndian(bool bigEndian) {
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    return m_register->put_DestinationBigEndian(bigEndian ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT CVisaComSession::GetDestinationBigEndian(bool* bigEndian) {
    if (!bigEndian) return RefuseNull("GetDestinationBigEndian", "pbBigEndian");
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    VARIANT_BOOL value = VARIANT_FALSE;
    hr = m_register->get_DestinationBigEndian(&value);
    if (SUCCEEDED(hr)) *bigEndian = value != VARIANT_FALSE;
    return hr;
}

HRESULT CVisaComSession::SetSourceIncrement(long increment) {
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    return m_register->put_SourceIncrement(increment);
}

// A null output is refused first; the register then writes the increment straight into the
// caller's variable.
HRESULT CVisaComSession::GetSourceIncrement(long* increment) {
    if (!increment) return RefuseNull("GetSourceIncrement", "plIncrement");
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    return m_register->get_SourceIncrement(increment);
}

HRESULT CVisaComSession::SetDestinationIncrement(long increment) {
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    return m_register->put_DestinationIncrement(increment);
}

HRESULT CVisaComSession::GetDestinationIncrement(long* increment) {
    if (!increment) return RefuseNull("GetDestinationIncrement", "plIncrement");
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    return m_register->get_DestinationIncrement(increment);
}

// The size is held to the offset limit: VISA-COM carries it in the same signed 32 bits.
HRESULT CVisaComSession::AllocateMemory(ULONGLONG size, ULONGLONG* offset) {
    if (!offset) return RefuseNull("AllocateMemory", "pullOffset");
    HRESULT hr = CheckSharedMemoryAccess();
    if (FAILED(hr)) return hr;
    long visaSize = 0;
    hr = CheckOffset(size, visaSize);
    if (FAILED(hr)) return hr;
    long allocated = 0;
    hr = m_sharedRegister->AllocateMemory(visaSize, &allocated);
    // The long is sign-extended through LONGLONG before it becomes unsigned: 4096 stays 4096,
    // while -1 would become 0xFFFFFFFFFFFFFFFF. On failure, offset is left untouched.
    if (SUCCEEDED(hr)) *offset = static_cast<ULONGLONG>(static_cast<LONGLONG>(allocated));
    return hr;
}

// Access is checked first, so an unconnected session never reaches the range check; the offset
// must then fit the same signed 32-bit limit.
HRESULT CVisaComSession::FreeMemory(ULONGLONG offset) {
    HRESULT hr = CheckSharedMemoryAccess();
    if (FAILED(hr)) return hr;
    long visaOffset = 0;
    hr = CheckOffset(offset, visaOffset);
    if (FAILED(hr)) return hr;
    return m_sharedRegister->FreeMemory(visaOffset);
}

// The connection is tested before the optional IRegister, so a closed session never reports
// missing register support.
HRESULT CVisaComSession::CheckRegisterAccess() {
    if (!m_visaSession) return NotConnected();
    if (!m_register) {
        return ErrorReporter()->ReportIoError("The VISA-COM session does not support register-based operations.");
    }
    return S_OK;
}

// Applies the same rule to the optional ISharedRegister, which AllocateMemory and FreeMemory use
// here.
HRESULT CVisaComSession::CheckSharedMemoryAccess() {
    if (!m_visaSession) return NotConnected();
    if (!m_sharedRegister) {
        return ErrorReporter()->ReportIoError(
            "The VISA-COM session does not support shared memory register-based operations.");
    }
    return S_OK;
}

// Accepts 0 through 0x7FFFFFFF: 0x7FFFFFFF passes unchanged and 0x80000000 is reported. visaOffset
// is written only on success.
HRESULT CVisaComSession::CheckOffset(ULONGLONG offset, long& visaOffset) {
    if (offset > LargestOffset) {
        return ErrorReporter()->ReportIoError(
            "Address space offset is greater than the 32-bit maximum value supported by VISA-COM.");
    }
    visaOffset = static_cast<long>(offset);
    return S_OK;
}

// Space codes index VisaAddressSpaces; for example, 0 gives 1 (A16) and 11 gives 9 (PXI allocated
// space). As with widths, the unsigned cast rejects negative codes.
HRESULT CVisaComSession::MapAddressSpace(int space, short& visaSpace) {
    const unsigned code = static_cast<unsigned>(space);
    if (code >= std::size(VisaAddressSpaces)) return ErrorReporter()->ReportIoError("Unsupported VISA address space.");
    visaSpace = VisaAddressSpaces[code];
    return S_OK;
}

// Stops at the first failure, leaving later outputs at the callers' initial zeros. A failed space
// check still leaves visaOffset written, which callers ignore because they return on failure.
HRESULT CVisaComSession::RegisterAddress(int space, ULONGLONG offset, short& visaSpace, long& visaOffset) {
    HRESULT hr = CheckRegisterAccess();
    if (SUCCEEDED(hr)) hr = CheckOffset(offset, visaOffset);
    if (SUCCEEDED(hr)) hr = MapAddressSpace(space, visaSpace);
    return hr;
}

// Access is checked first, so an unconnected session reports that rather than the missing 64-bit
// support; otherwise it always fails.
HRESULT CVisaComSession::Refuse64Bit() {
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    return ErrorReporter()->ReportIoError("The VISA-COM session does not support 64-bit register-based operations.");
}

// The caller owns the array that VISA-COM returns.
HRESULT CVisaComSession::MoveInArray(const CRegisterBlockForm& form, int space, ULONGLONG offset, long count,
                                     SAFEARRAY** data) {
    // A null ppsaBuf is refused before the access check. The count goes to VISA-COM unchecked
    // here; MoveInBuffer is the path that rejects negative counts.
    if (!data) return RefuseNull(form.moveIn, "ppsaBuf");
    short visaSpace = 0;
    long visaOffset = 0;
    HRESULT hr = RegisterAddress(space, offset, visaSpace, visaOffset);
    if (FAILED(hr)) return hr;
    // Calls the width's IRegister method through the pointer to member held in form, writing
    // straight into *data.
    return (m_register.Get()->*form.in)(visaSpace, visaOffset, count, data);
}

// The wrapper keeps its array unless the read hands back one of the width's element type.
HRESULT CVisaComSession::MoveInWrapper(const CRegisterBlockForm& form, int space, ULONGLONG offset, long count,
                                       atl::CComSafeArray& data) {
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    SAFEARRAY* received = nullptr;
    hr = MoveInArray(form, space, offset, count, &received);
    // result holds received from here on, whether the read succeeded or not.
    atl::CComSafeArray result(received);
    if (FAILED(hr)) return hr;
    VARTYPE type = VT_EMPTY;
    // E_INVALIDARG covers a null array, an unreadable element type, and a mismatch such as VT_UI2
    // coming back from an 8-bit move.
    if (!result.Get() || FAILED(::SafeArrayGetVartype(result.Get(), &type)) || type != form.type) return E_INVALIDARG;
    data.Attach(result.Detach());
    return hr;
}

// Copies exactly count elements, and only when the array VISA-COM returned holds that many of
// the width's size: fewer would leave the buffer part unwritten, a wider element type would cut
// the data.
HRESULT CVisaComSession::MoveInBuffer(const CRegisterBlockForm& form, int space, ULONGLONG offset, long count,
                                      void* buffer) {
    // The checks run in order: null buffer, then access, then a negative count, all before
    // VISA-COM is called.
    if (!buffer) return RefuseNull(form.moveIn, "pBuf");
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    if (count < 0) return RefuseCount(form.moveIn, count, "A count must not be negative.");
    SAFEARRAY* received = nullptr;
    hr = MoveInArray(form, space, offset, count, &received);
    atl::CComSafeArray array(received);
    if (FAILED(hr)) return hr;
    // Computed in size_t after the negative check; for example, count 10 on a 16-bit move gives 20
    // bytes. The caller's buffer must hold at least that many.
    const std::size_t bytes = static_cast<std::size_t>(count) * form.elementSize;
    LONG lowerBound = 0;
    LONG upperBound = -1;
    // The element count is taken in 64 bits, so an upper bound of 0x7FFFFFFF with lower bound 0
    // does not overflow LONG when 1 is added. An empty vector, with lower bound 0 and upper bound
    // -1, fits a count of 0.
    const bool fits = array.Get() && ::SafeArrayGetDim(array.Get()) == 1 &&
                      ::SafeArrayGetElemsize(array.Get()) == form.elementSize &&
                      SUCCEEDED(::SafeArrayGetLBound(array.Get(), 1, &lowerBound)) &&
                      SUCCEEDED(::SafeArrayGetUBound(array.Get(), 1, &upperBound)) &&
                      static_cast<LONGLONG>(upperBound) - lowerBound + 1 >= count;
    atl::CSafeArrayDataAccess access;
    // On any mismatch, a failed lock or a null data pointer, all count elements of the buffer are
    // zeroed before the width's copy failure is reported.
    if (!fits || FAILED(access.Lock(array.Get(), nullptr)) || !access.Data()) {
        std::memset(buffer, 0, bytes);
        return ErrorReporter()->ReportIoError(form.inCopyFailure);
    }
    // Only count elements are copied, even when the array holds more.
    if (bytes > 0) std::memcpy(buffer, access.Data(), bytes);
    // The lock is released before the array is destroyed, and a failed unlock returns before the
    // destroy. The final result is SafeArrayDestroy's.
    hr = access.Unlock();
    if (FAILED(hr)) return hr;
    return ::SafeArrayDestroy(array.Detach());
}

HRESULT CVisaComSession::MoveOutArray(const CRegisterBlockForm& form, int space, ULONGLONG offset, long count,
                                      SAFEARRAY* data) {
    // A null psaBuf is refused first; then the address and then CheckArrayCount run, each only
    // while the previous step succeeded.
    if (!data) return RefuseNull(form.moveOut, "psaBuf");
    short visaSpace = 0;
    long visaOffset = 0;
    HRESULT hr = RegisterAddress(space, offset, visaSpace, visaOffset);
    if (SUCCEEDED(hr)) hr = CheckArrayCount(form.moveOut, data, count);
    if (FAILED(hr)) return hr;
    // The interface takes a SAFEARRAY**, so it gets the address of a local copy; anything it
    // writes back there never reaches the caller's data.
    SAFEARRAY* byReference = data;
    return (m_register.Get()->*form.out)(visaSpace, visaOffset, count, &byReference);
}

HRESULT CVisaComSession::MoveOutBuffer(const CRegisterBlockForm& form, int space, ULONGLONG offset, long count,
                                       const void* buffer) {
    // Follows the same order as MoveInBuffer: null buffer, then access, then a negative count.
    if (!buffer) return RefuseNull(form.moveOut, "pBuf");
    HRESULT hr = CheckRegisterAccess();
    if (FAILED(hr)) return hr;
    if (count < 0) return RefuseCount(form.moveOut, count, "A count must not be negative.");
    // Creates a zero-based vector of count elements of form.type; a count of 0 asks for an empty
    // vector.
    atl::CComSafeArray array(::SafeArrayCreateVector(form.type, 0, static_cast<ULONG>(count)));
    if (!array.Get()) return ErrorReporter()->ReportIoError(form.outAllocationFailure);
    {
        // The access is scoped so that the array is unlocked before the move uses it. A failed
        // unlock is kept in hr and reported only if the move itself succeeds.
        atl::CSafeArrayDataAccess access(array.Get());
        if (FAILED(access.Result())) return ErrorReporter()->ReportIoError(form.outCopyFailure);
        // Copies count times elementSize bytes from the caller's buffer, which must hold that
        // many; for example, 8 elements of 32 bits are 32 bytes.
        if (count > 0) std::memcpy(access.Data(), buffer, static_cast<std::size_t>(count) * form.elementSize);
        hr = access.Unlock();
    }
    HRESULT moved = MoveOutArray(form, space, offset, count, array.Get());
    if (FAILED(moved)) return moved;
    if (FAILED(hr)) return hr;
    return ::SafeArrayDestroy(array.Detach());
}

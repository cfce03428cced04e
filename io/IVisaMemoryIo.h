/*
 * Declares an abstract interface for reading and writing single values and blocks at offsets in a
 * VISA session's address spaces, for moving blocks between two spaces, and for allocating device
 * memory. Each call returns an HRESULT and hands its result back through an out-parameter. Byte
 * order and address increment are not passed to any transfer; they have their own setter and
 * getter pairs. Unlike the session interfaces above, it has no base interface.
 */
#pragma once
// Register and memory I/O of a VISA session. Address spaces, data widths and offsets are the
// driver's: space codes 0 A16, 1 A24, 2 A32, 3 A64, 4 PXI configuration, 5..10 PXI BAR0..BAR5,
// 11 PXI allocated; width codes 0 8-bit, 1 16-bit, 2 32-bit. Each block move comes in three
// forms: a safe-array wrapper, a raw SAFEARRAY and a caller buffer of count elements.
#include <windows.h>
#include <oaidl.h>
#include "ComSafeArray.h"

class IVisaMemoryIo {
public:
    // Single accesses use signed short and long for 16 and 32 bits, while the block moves below
    // use unsigned USHORT and ULONG buffers of the same widths.
    virtual HRESULT In8(int space, ULONGLONG offset, BYTE* value) = 0;
    virtual HRESULT In16(int space, ULONGLONG offset, short* value) = 0;
    virtual HRESULT In32(int space, ULONGLONG offset, long* value) = 0;
    virtual HRESULT In64(int space, ULONGLONG offset, LONGLONG* value) = 0;
    virtual HRESULT Out8(int space, ULONGLONG offset, BYTE value) = 0;
    virtual HRESULT Out16(int space, ULONGLONG offset, short value) = 0;
    virtual HRESULT Out32(int space, ULONGLONG offset, long value) = 0;
    virtual HRESULT Out64(int space, ULONGLONG offset, LONGLONG value) = 0;

    // In the caller-buffer form, count is in elements, not bytes: MoveIn16 with count 10 needs a
    // buffer of 20 bytes. The raw form takes SAFEARRAY** as an out-parameter, where the MoveOut
    // forms take a plain SAFEARRAY* as input.
    virtual HRESULT MoveIn8(int space, ULONGLONG offset, long count, atl::CComSafeArray& data) = 0;
    virtual HRESULT MoveIn8(int space, ULONGLONG offset, long count, SAFEARRAY** data) = 0;
    virtual HRESULT MoveIn8(int space, ULONGLONG offset, long count, BYTE* buffer) = 0;
    virtual HRESULT MoveIn16(int space, ULONGLONG offset, long count, atl::CComSafeArray& data) = 0;
    virtual HRESULT MoveIn16(int space, ULONGLONG offset, long count, SAFEARRAY** data) = 0;
    virtual HRESULT MoveIn16(int space, ULONGLONG offset, long count, USHORT* buffer) = 0;
    virtual HRESULT MoveIn32(int space, ULONGLONG offset, long count, atl::CComSafeArray& data) = 0;
    virtual HRESULT MoveIn32(int space, ULONGLONG offset, long count, SAFEARRAY** data) = 0;
    virtual HRESULT MoveIn32(int space, ULONGLONG offset, long count, ULONG* buffer) = 0;
    virtual HRESULT MoveIn64(int space, ULONGLONG offset, long count, atl::CComSafeArray& data) = 0;
    virtual HRESULT MoveIn64(int space, ULONGLONG offset, long count, SAFEARRAY** data) = 0;
    virtual HRESULT MoveIn64(int space, ULONGLONG offset, long count, ULONGLONG* buffer) = 0;

    // The wrapper and caller-buffer forms take const data, so the source is only read.
    virtual HRESULT MoveOut8(int space, ULONGLONG offset, long count, const atl::CComSafeArray& data) = 0;
    virtual HRESULT MoveOut8(int space, ULONGLONG offset, long count, SAFEARRAY* data) = 0;
    virtual HRESULT MoveOut8(int space, ULONGLONG offset, long count, const BYTE* buffer) = 0;
    virtual HRESULT MoveOut16(int space, ULONGLONG offset, long count, const atl::CComSafeArray& data) = 0;
    virtual HRESULT MoveOut16(int space, ULONGLONG offset, long count, SAFEARRAY* data) = 0;
    virtual HRESULT MoveOut16(int space, ULONGLONG offset, long count, const USHORT* buffer) = 0;
    virtual HRESULT MoveOut32(int space, ULONGLONG offset, long count, const atl::CComSafeArray& data) = 0;
    virtual HRESULT MoveOut32(int space, ULONGLONG offset, long count, SAFEARRAY* data) = 0;
    virtual HRESULT MoveOut32(int space, ULONGLONG offset, long count, const ULONG* buffer) = 0;
    virtual HRESULT MoveOut64(int space, ULONGLONG offset, long count, const atl::CComSafeArray& data) = 0;
    virtual HRESULT MoveOut64(int space, ULONGLONG offset, long count, SAFEARRAY* data) = 0;
    virtual HRESULT MoveOut64(int space, ULONGLONG offset, long count, const ULONGLONG* buffer) = 0;

    // Each side carries its own space, offset and width code. For example, (1, 0x100, 2, 2, 0, 2,
    // 4) names A24 at 0x100 and A32 at 0, both at 32-bit width, with a count of 4.
    virtual HRESULT Move(int sourceSpace, ULONGLONG sourceOffset, int sourceWidth, int destinationSpace,
                         ULONGLONG destinationOffset, int destinationWidth, long count) = 0;
    // The same move as above, except that it hands back a job id through jobId, as the
    // asynchronous reads and writes of IVisaLowLevelIo do.
    virtual HRESULT MoveAsync(int sourceSpace, ULONGLONG sourceOffset, int sourceWidth, int destinationSpace,
                              ULONGLONG destinationOffset, int destinationWidth, long count, long* jobId) = 0;

    virtual HRESULT SetSourceBigEndian(bool bigEndian) = 0;
    virtual HRESULT GetSourceBigEndian(bool* bigEndian) = 0;
    virtual HRESULT SetDestinationBigEndian(bool bigEndian) = 0;
    virtual HRESULT GetDestinationBigEndian(bool* bigEndian) = 0;
    virtual HRESULT SetSourceIncrement(long increment) = 0;
    virtual HRESULT GetSourceIncrement(long* increment) = 0;
    virtual HRESULT SetDestinationIncrement(long increment) = 0;
    virtual HRESULT GetDestinationIncrement(long* increment) = 0;

    // The offset that AllocateMemory returns is the one FreeMemory takes back.
    virtual HRESULT AllocateMemory(ULONGLONG size, ULONGLONG* offset) = 0;
    virtual HRESULT FreeMemory(ULONGLONG offset) = 0;

protected:
    // Protected and non-virtual, so an implementation cannot be deleted through a pointer to this
    // interface.
    ~IVisaMemoryIo() = default;
};

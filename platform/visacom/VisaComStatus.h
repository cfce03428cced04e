#pragma once
// Statuses of the VISA-COM stand-in. The two read statuses are success codes that a read returns as
// its HRESULT; every failure of the stand-in's own is 0x8004B0xx (FACILITY_ITF), with COM error
// information that tells the detail.
#include <windows.h>

namespace visacom {

// The read ended at the termination character.
inline constexpr HRESULT VSIM_S_TERM_CHAR = static_cast<HRESULT>(0x00040005L);
// The read ended because count bytes were read; more may follow.
inline constexpr HRESULT VSIM_S_MAX_COUNT = static_cast<HRESULT>(0x00040006L);

// The resource name is not a "TCPIP[board]::host::port::SOCKET" resource.
inline constexpr HRESULT VSIM_E_RSRC_NFOUND = static_cast<HRESULT>(0x8004B001L);
// The host could not be found or the connection was refused.
inline constexpr HRESULT VSIM_E_CONNECT = static_cast<HRESULT>(0x8004B002L);
// The open, read or write did not finish within its timeout.
inline constexpr HRESULT VSIM_E_TMO = static_cast<HRESULT>(0x8004B003L);
// The socket failed during a read or write.
inline constexpr HRESULT VSIM_E_IO = static_cast<HRESULT>(0x8004B004L);
// The peer closed the connection before the read could end.
inline constexpr HRESULT VSIM_E_CONN_LOST = static_cast<HRESULT>(0x8004B005L);
// The session was closed.
inline constexpr HRESULT VSIM_E_SESSION_CLOSED = static_cast<HRESULT>(0x8004B006L);
// An argument is out of range: count, array, timeout, access mode, lock type, queue length.
inline constexpr HRESULT VSIM_E_INV_ARG = static_cast<HRESULT>(0x8004B007L);
// A socket session cannot do this (status byte, trigger).
inline constexpr HRESULT VSIM_E_NSUP_OPER = static_cast<HRESULT>(0x8004B008L);
// The attribute has not been set on this session.
inline constexpr HRESULT VSIM_E_NSUP_ATTR = static_cast<HRESULT>(0x8004B009L);
// The attribute value is not one a socket session supports.
inline constexpr HRESULT VSIM_E_NSUP_ATTR_STATE = static_cast<HRESULT>(0x8004B00AL);
// A socket session raises no events.
inline constexpr HRESULT VSIM_E_NSUP_EVENT = static_cast<HRESULT>(0x8004B00BL);
// Another session holds a lock on the resource (also a lock request that timed out).
inline constexpr HRESULT VSIM_E_RSRC_LOCKED = static_cast<HRESULT>(0x8004B00CL);
// Unlock on a session that holds no lock.
inline constexpr HRESULT VSIM_E_SESN_NLOCKED = static_cast<HRESULT>(0x8004B00DL);

// Source of the stand-in's error information.
inline constexpr wchar_t ErrorSource[] = L"VisaComSim";

}  // namespace visacom

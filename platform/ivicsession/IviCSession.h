/* IVI C session library: the sessions of IVI-C drivers, each with a data pointer, a lock and a
 * last error. Handle 0 is no session: its error is kept per thread. Valid C99 and C++. */
#ifndef IVICSESSION_H
#define IVICSESSION_H

#ifndef QV_VI_BASIC_TYPES
#define QV_VI_BASIC_TYPES
/* The widths of the VISA and IVI-C types on 64-bit Windows, where long is 32 bits. */
typedef unsigned long ViUInt32;
typedef long ViInt32;
typedef unsigned short ViUInt16;
typedef short ViInt16;
typedef unsigned char ViUInt8;
typedef signed char ViInt8;
typedef long long ViInt64;
typedef unsigned long long ViUInt64;
typedef double ViReal64;
typedef unsigned short ViBoolean;
typedef char ViChar;
typedef unsigned char ViByte;
typedef void* ViAddr;
typedef ViChar* ViString;
typedef const ViChar* ViConstString;
typedef ViString ViRsrc;
typedef ViConstString ViConstRsrc;
typedef ViInt32 ViStatus;
typedef ViUInt32 ViSession;
typedef ViUInt32 ViAttr;
#define VI_NULL 0
#define VI_TRUE ((ViBoolean)1)
#define VI_FALSE ((ViBoolean)0)
#define VI_SUCCESS ((ViStatus)0)
#define _VI_FUNC __stdcall
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status of a handle that is 0 (where a session is needed), unknown or disposed. */
#define IVICSESSION_ERROR_INVALID_SESSION ((ViStatus)0xBFFA1190UL)

/* A new session, its handle stored through vi. Handles are never reused. */
ViStatus _VI_FUNC IviSession_New(ViSession* vi);
ViStatus _VI_FUNC IviSession_Dispose(ViSession vi);
ViStatus _VI_FUNC IviSession_SetDataPtr(ViSession vi, ViAddr data);
ViStatus _VI_FUNC IviSession_GetDataPtr(ViSession vi, ViAddr* data);
/* The session's lock, recursive per thread. A null flag always takes (releases) one level; a flag
 * that says the caller already holds (does not hold) the lock leaves it, otherwise the flag is
 * set (cleared). */
ViStatus _VI_FUNC IviSession_Lock(ViSession vi, ViBoolean* callerHasLock);
ViStatus _VI_FUNC IviSession_Unlock(ViSession vi, ViBoolean* callerHasLock);
/* The last error: SetError replaces it; GetError copies it without clearing (the description
 * under the IVI-C buffer rule: the result is the size needed when the buffer is null, of size 0
 * or too small, the text then cut and NUL-terminated; 0 when it fit or the size is negative). */
ViStatus _VI_FUNC IviSession_SetError(ViSession vi, ViStatus code, ViConstString description);
ViStatus _VI_FUNC IviSession_GetError(ViSession vi, ViInt32 bufferSize, ViStatus* code, ViChar description[]);
ViStatus _VI_FUNC IviSession_ClearError(ViSession vi);

#ifdef __cplusplus
}
#endif

#endif

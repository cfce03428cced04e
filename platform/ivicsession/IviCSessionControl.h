/* Test controls exported by ivicsession.dll.
 *
 * IviCSessionFailNextCall  the next call of the named function ("IviSession_New", ...), from any
 *                          thread, returns status and does nothing else; status 0 withdraws it
 * IviCSessionLiveSessions  the count of sessions made and not disposed */
#ifndef IVICSESSIONCONTROL_H
#define IVICSESSIONCONTROL_H

#ifdef __cplusplus
extern "C" {
#endif

long __stdcall IviCSessionFailNextCall(const char* function, long status);
long __stdcall IviCSessionLiveSessions(void);

#ifdef __cplusplus
}
#endif

#endif

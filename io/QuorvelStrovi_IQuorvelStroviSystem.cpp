// QuorvelStrovi's implementation of IQuorvelStroviSystem.
#include "core/QuorvelStrovi.h"

HRESULT QuorvelStrovi::IQuorvelStroviSystem_ReadBytes(SAFEARRAY**) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviSystem_ReadString(BSTR*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviSystem_WriteBytes(SAFEARRAY**, __int64*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviSystem_WriteString(BSTR) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviSystem_get_IOTimeout(LONG*) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviSystem_put_IOTimeout(LONG) { return E_NOTIMPL; }

HRESULT QuorvelStrovi::IQuorvelStroviSystem_get_DirectIO(IFormattedIO488**) { return E_NOTIMPL; }

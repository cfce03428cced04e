/*
 * Keeps the latest constructed CAtlModule for CurrentModule; a destructor clears it only while it
 * still points there.
 */
#include "AtlModule.h"

namespace atl {
namespace {
CAtlModule* g_module = nullptr;
}

CAtlModule::CAtlModule() noexcept : m_initResult(m_staticDataLock.Init()) { g_module = this; }

CAtlModule::~CAtlModule() {
    if (g_module == this) g_module = nullptr;
}

CAtlModule* CurrentModule() noexcept { return g_module; }

}  // namespace atl

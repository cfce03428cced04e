#include "core/MethodFrame.h"
#include "QuorvelStroviLib.h"
#include "core/QuorvelStroviErrorReporter.h"

namespace {

// The detached channel's member as the only call context its report can name.
class CDetachedCallContext final : public ICallContextProvider {
public:
    explicit CDetachedCallContext(const CCallContext& member) noexcept : m_member(member) {}
    const CCallContext* GetCallContext() override { return &m_member; }

private:
    const CCallContext& m_member;
};

}  // namespace

HRESULT ReportDetachedChannel(const CCallContext& member) {
    CDetachedCallContext context(member);
    CQuorvelStroviErrorReporter reporter(CLSID_QuorvelStrovi, &context);
    return reporter.ReportNotInitialized("");
}

#include "data/fbclient_p.h"

#include <ibase.h>

using namespace Firebird;

namespace data::fb {

namespace {

// Closes a handle without throwing; a handle that refuses to close is released,
// so at least our reference does not outlive the error.
template <typename T, typename Close> void closeOrRelease(T* handle, Close close) noexcept {
    const Ref<IStatus> status(detail::master()->getStatus());
    CheckStatusWrapper st(status.get());
    close(handle, &st);
    if (st.getState() & IStatus::STATE_ERRORS)
        handle->release();
}

} // namespace

namespace detail {

IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

IProvider* dispatcher() {
    static IProvider* p = master()->getDispatcher();
    return p;
}

IUtil* util() {
    return master()->getUtilInterface();
}

void rethrow(const FbException& e) {
    const IStatus* status = e.getStatus();
    char text[2048] = {};
    util()->formatStatus(text, sizeof text - 1, const_cast<IStatus*>(status));
    const intptr_t* vector = status->getErrors();
    const int sqlCode = static_cast<int>(isc_sqlcode(const_cast<intptr_t*>(vector)));
    const int gds = (vector && vector[0] == isc_arg_gds) ? static_cast<int>(vector[1]) : 0;
    // The cause is often not the first code: a parameter too long comes as a
    // dynamic SQL error followed by the string truncation.
    std::vector<int> codes;
    for (const intptr_t* v = vector; v && *v != isc_arg_end;) {
        if (*v == isc_arg_gds)
            codes.push_back(static_cast<int>(v[1]));
        v += *v == isc_arg_cstring ? 3 : 2;
    }
    throw Error(QString::fromUtf8(text).trimmed(), sqlCode, gds, std::move(codes));
}

Ref<IXpbBuilder> xpbBuilder(Status& st, unsigned kind) {
    return Ref<IXpbBuilder>(util()->getXpbBuilder(&st, kind, nullptr, 0));
}

} // namespace detail

void Closer::operator()(IAttachment* p) const noexcept {
    closeOrRelease(p, [](IAttachment* a, CheckStatusWrapper* st) { a->detach(st); });
}

void Closer::operator()(ITransaction* p) const noexcept {
    closeOrRelease(p, [](ITransaction* t, CheckStatusWrapper* st) { t->rollback(st); });
}

void Closer::operator()(IStatement* p) const noexcept {
    closeOrRelease(p, [](IStatement* s, CheckStatusWrapper* st) { s->free(st); });
}

void Closer::operator()(IResultSet* p) const noexcept {
    closeOrRelease(p, [](IResultSet* r, CheckStatusWrapper* st) { r->close(st); });
}

void Closer::operator()(IBlob* p) const noexcept {
    // Only an unfinished read or write gets here: nothing of it is wanted.
    closeOrRelease(p, [](IBlob* b, CheckStatusWrapper* st) { b->cancel(st); });
}

void Closer::operator()(IMessageMetadata* p) const noexcept {
    p->release();
}

void Closer::operator()(IMetadataBuilder* p) const noexcept {
    p->release();
}

void Closer::operator()(IXpbBuilder* p) const noexcept {
    p->dispose();
}

void Closer::operator()(IStatus* p) const noexcept {
    p->dispose();
}

} // namespace data::fb

#include "data/fbattachment.h"

#include "data/fbclient_p.h"

#include <ibase.h>
#include <mutex>

using namespace Firebird;

namespace data::fb {

using detail::guarded;
using detail::Status;

namespace {

// The attachments alive, for cancelling their running calls from another
// thread, and what the front said about stopping. Never destroyed: a signal
// may come while the program exits.
struct Registro {
    std::mutex mutex;
    std::vector<IAttachment*> anexos;
    Interrupcao interrupcao;
};

Registro& registro() {
    static auto* r = new Registro;
    return *r;
}

// The engine shuts every connection down on SIGINT or SIGTERM and lets the
// program run on; the program ends itself instead.
int recusaDesligarPorSinal(const int motivo, const int, void*) {
    return motivo == fb_shutrsn_signal ? 1 : 0;
}

void depoisDeAnexar() {
    const std::function<void()> aposAnexar = registro().interrupcao.aposAnexar;
    if (!aposAnexar)
        return;
    static const bool recusado = [] {
        ISC_STATUS_ARRAY status = {};
        return fb_shutdown_callback(status, recusaDesligarPorSinal, fb_shut_confirmation,
                                    nullptr) == 0;
    }();
    static_cast<void>(recusado);
    aposAnexar();
}

} // namespace

namespace detail {

void verificaInterrupcao() {
    const std::function<QString()>& motivo = registro().interrupcao.motivo;
    if (!motivo)
        return;
    const QString porque = motivo();
    if (!porque.isEmpty())
        throw Error(porque, -901, isc_cancelled);
}

AttachmentHandle::AttachmentHandle(const AttachParams& params) : database(params.database) {
    verificaInterrupcao();
    // Even a failed attempt may have installed the engine's handlers.
    struct Depois {
        ~Depois() { depoisDeAnexar(); }
    } depois;
    guarded([&] {
        Status st;
        const Ref<IXpbBuilder> dpb = xpbBuilder(st, IXpbBuilder::DPB);
        dpb->insertString(&st, isc_dpb_user_name, params.user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, params.password.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(&st, isc_dpb_sql_dialect, params.dialect);
        if (!params.role.isEmpty())
            dpb->insertString(&st, isc_dpb_sql_role_name, params.role.toUtf8().constData());
        att.reset(dispatcher()->attachDatabase(&st, params.database.toUtf8().constData(),
                                               dpb->getBufferLength(&st), dpb->getBuffer(&st)));
    });
    const std::lock_guard trava(registro().mutex);
    registro().anexos.push_back(att.get());
}

AttachmentHandle::~AttachmentHandle() {
    // Out of the list before the detach, so no cancel reaches a closed handle.
    const std::lock_guard trava(registro().mutex);
    std::erase(registro().anexos, att.get());
}

} // namespace detail

Attachment::Attachment(const AttachParams& params)
    : m_handle(std::make_shared<detail::AttachmentHandle>(params)) {}

Attachment::~Attachment() = default;

const QString& Attachment::database() const {
    return m_handle->database;
}

void defineInterrupcao(Interrupcao interrupcao) {
    registro().interrupcao = std::move(interrupcao);
}

void cancelaOperacoes() noexcept {
    const std::lock_guard trava(registro().mutex);
    for (IAttachment* a : registro().anexos) {
        const Ref<IStatus> status(detail::master()->getStatus());
        CheckStatusWrapper st(status.get());
        a->cancelOperation(&st, fb_cancel_raise);
    }
}

void createDatabase(const AttachParams& params, const QString& charset) {
    guarded([&] {
        Status st;
        const Ref<IXpbBuilder> dpb = detail::xpbBuilder(st, IXpbBuilder::DPB);
        dpb->insertString(&st, isc_dpb_user_name, params.user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, params.password.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_sql_dialect, params.dialect);
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        dpb->insertString(&st, isc_dpb_set_db_charset, charset.toUtf8().constData());
        Ref<IAttachment> att(
            detail::dispatcher()->createDatabase(&st, params.database.toUtf8().constData(),
                                                 dpb->getBufferLength(&st), dpb->getBuffer(&st)));
        att->detach(&st);
        detail::closed(att);
    });
}

} // namespace data::fb

/*
 * Starts and ends Firebird transactions. The constructor shares the attachment's handle, builds a
 * parameter block from the options and starts the transaction; commit and rollback end it and
 * clear the handle's pointer, which live() checks, so statements still holding the handle fail
 * with a message.
 */
#include "data/fbtransaction.h"

#include "data/fbattachment.h"
#include "data/fbclient_p.h"

using namespace Firebird;

namespace data::fb {

using detail::guarded;
using detail::Status;

ITransaction* detail::TransactionHandle::live(const QString& sql) const {
    if (!tra)
        throw Error(QStringLiteral("A transação deste comando já terminou: %1").arg(sql));
    return tra.get();
}

Transaction::Transaction(Attachment& att, const TransactionOptions& options)
    : m_handle(std::make_shared<detail::TransactionHandle>()) {
    m_handle->attachment = att.m_handle;
    detail::verificaInterrupcao();
    guarded([&] {
        Status st;
        const Ref<IXpbBuilder> tpb = detail::xpbBuilder(st, IXpbBuilder::TPB);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        tpb->insertTag(&st, options.readOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_wait);
        // A timeout is added only when positive; without it the wait tag waits without limit.
        if (options.lockTimeout > 0)
            tpb->insertInt(&st, isc_tpb_lock_timeout, options.lockTimeout);
        for (const QString& table : options.reserveForWrite) {
            // Each reserved table is named and then marked protected, so other writers wait on it.
            tpb->insertString(&st, isc_tpb_lock_write, table.toUtf8().constData());
            tpb->insertTag(&st, isc_tpb_protected);
        }
        m_handle->tra.reset(m_handle->attachment->att->startTransaction(
            &st, tpb->getBufferLength(&st), tpb->getBuffer(&st)));
    });
}

// Rolls back now even while statements of it live on: they fail from here.
Transaction::~Transaction() {
    // Resetting the Ref hands the interface to Closer, which rolls it back before releasing it.
    m_handle->tra.reset();
}

bool Transaction::active() const {
    return m_handle->tra != nullptr;
}

void Transaction::commit() {
    detail::verificaInterrupcao();
    guarded([&] {
        Status st;
        m_handle->tra->commit(&st);
    });
    detail::closed(m_handle->tra);
}

void Transaction::rollback() {
    // Rolling back an ended transaction does nothing, so cleanup paths may call it twice.
    if (!m_handle->tra)
        return;
    guarded([&] {
        Status st;
        m_handle->tra->rollback(&st);
    });
    detail::closed(m_handle->tra);
}

} // namespace data::fb

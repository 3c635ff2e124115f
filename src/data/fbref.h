#pragma once

#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IBlob;
class IMessageMetadata;
class IMetadataBuilder;
class IXpbBuilder;
class IStatus;
} // namespace Firebird

namespace data::fb {

/// Gives a Firebird interface back the way its kind needs. Handles are closed
/// first (detach, rollback, free, close, cancel); when that fails, only our
/// reference is released. Never throws: it runs while an error unwinds.
struct Closer {
    void operator()(Firebird::IAttachment* p) const noexcept;
    void operator()(Firebird::ITransaction* p) const noexcept;
    void operator()(Firebird::IStatement* p) const noexcept;
    void operator()(Firebird::IResultSet* p) const noexcept;
    void operator()(Firebird::IBlob* p) const noexcept;
    void operator()(Firebird::IMessageMetadata* p) const noexcept;
    void operator()(Firebird::IMetadataBuilder* p) const noexcept;
    void operator()(Firebird::IXpbBuilder* p) const noexcept;
    void operator()(Firebird::IStatus* p) const noexcept;
};

/// Owns one Firebird interface.
template <typename T> using Ref = std::unique_ptr<T, Closer>;

namespace detail {
struct AttachmentHandle;
struct TransactionHandle;
struct StatementHandle;
} // namespace detail

} // namespace data::fb

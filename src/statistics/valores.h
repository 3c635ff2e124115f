#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace statistics {

/// A column's value as the statistics write it: NULL is empty.
inline QString texto(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

/// A period's end as the titles show it.
inline QString dataCurta(const QDateTime& d) {
    return d.date().toString(QStringLiteral("dd/MM/yy"));
}

/// The medication box's entry that asks for every medication.
inline const QString kTodosOsMedicamentos = QStringLiteral("Todos os medicamentos");

} // namespace statistics

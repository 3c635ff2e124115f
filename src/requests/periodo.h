#pragma once

#include <QDate>

namespace data {
class TDM2;
}

namespace requests {

/// Sets the stored period of every PERIODO row to today and reopens Periodo.
void Inicia_Periodo(data::TDM2& dm2);

/// Opens Periodo for the request panel; with `edita`, puts its row into
/// edit mode (appending one when the table is empty).
void abrePeriodo(data::TDM2& dm2, bool edita);

/// Stores the typed period in Periodo and posts it; a failure is ignored,
/// the build goes on with the dates typed.
void gravaPeriodo(data::TDM2& dm2, const QDate& ini, const QDate& fim);

} // namespace requests

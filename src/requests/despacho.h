#pragma once

#include "requests/pedido.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

/// A menu entry that opens the request panel.
struct EntradaPedido {
    const char* item;    ///< the menu item's name
    const char* legenda; ///< its caption
    bool reiniciaPeriodo;
    bool mostraListas;
    bool ocultaTipoGrafico;
    bool editaPeriodo;
    int tipo;
    bool grafico; ///< "Montar Gráfico" rather than "Montar Relatório"
};

/// The entries of "Relatórios" and "Gráficos" that open the panel, in menu order.
const std::vector<EntradaPedido>& entradasRelatorios();
const std::vector<EntradaPedido>& entradasGraficos();
/// The entry of a kind, or nullptr.
const EntradaPedido* entradaDoTipo(int tipo);

/// Calls the builder of a kind with the period; false for a kind without builder.
bool Despacha(int tipo, const QDateTime& ini, const QDateTime& fim, Construtores& c);

/// A date typed as dd/mm/yy (or dd/mm/yyyy). Two-digit years fall in the
/// hundred years around `hoje`: from 50 years before to 49 after.
std::optional<QDate> Converte_Data(const QString& texto, const QDate& hoje = QDate::currentDate());

/// Fills the request values from an accepted period.
Pedido Monta_Pedido(const QDate& ini, const QDate& fim, const QString& unidade);

#pragma once

#include <QString>
#include <QStringList>
#include <utility>

namespace statistics {

/// Where the chart builders end: the window's chart panels, or a picture
/// file in batch mode. Panels are numbered 1 to 6 as Painel_Grafico_01..06.
class SaidaGraficos {
public:
    virtual ~SaidaGraficos() = default;
    /// The texts typed in a panel's range boxes (lower, upper).
    virtual std::pair<QString, QString> faixa(int painel) const = 0;
    /// The medication chosen in panel 05's list.
    virtual QString medicamento() const = 0;
    /// Shows a panel whose dataset is already open, with its chart's title
    /// lines; an empty list keeps the title the chart has.
    virtual void mostraPainel(int painel, const QStringList& titulo) = 0;
};

/// Chart panels drawn into a file instead of shown (the command line).
class GraficosEmArquivo : public SaidaGraficos {
public:
    /// Draws a panel from its work table as it stands, with its title
    /// lines: 1 to 6 as mostraPainel() shows them, 7 the annual production,
    /// 8 the main medications. Nothing is drawn when no file was asked for.
    virtual void grava(int painel, const QStringList& titulo) = 0;
    /// The Title a PDF is given: the chart's own title when none was set.
    virtual void defineTituloDoDocumento(const QString& titulo) { (void)titulo; }
};

/// A pane of plain text lines (the window's Memo1).
class SaidaTexto {
public:
    virtual ~SaidaTexto() = default;
    virtual void limpa() = 0;
    virtual void adicionaLinha(const QString& linha) = 0;
    /// Brings the pane to the user; it stays until the user closes it.
    virtual void mostra() = 0;
};

/// The main-medications bar chart, as its builder ends in it.
class SaidaPrincipais {
public:
    virtual ~SaidaPrincipais() = default;
    /// Writes the range into the panel's boxes, runs its "Recalcular" and
    /// shows the panel.
    virtual void recalcula(const QString& inferior, const QString& superior) = 0;
};

} // namespace statistics

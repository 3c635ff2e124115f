#pragma once

#include "charts/impressora.h"
#include "data/contexto.h"
#include "tracking/listagens.h"
#include "tracking/rastreamento.h"

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;

namespace app {

/// A listing pane: its read-only memo over the whole main panel and, under
/// it, a bar with "Imprimir", "Salvar", "Exportar planilha" and the pane's
/// "Fechar", so no button covers the text. Both follow the panel when the window is resized.
class PainelListagem : public QObject {
    Q_OBJECT
public:
    /// `botaoFechar` is the pane's close button, whose own handler hides the memo
    /// (the bar goes with it); `impressora` gives the printer to print on
    /// (nullptr: the user declined), or, when empty, the system's default.
    /// What the bar's buttons fail with goes to ctx.registraErro.
    PainelListagem(data::Contexto& ctx, QPlainTextEdit* memo, QPushButton* botaoFechar,
                   const charts::EscolheImpressora& impressora, QObject* parent = nullptr);
    ~PainelListagem() override;

    /// The lines in the memo, over the whole panel, with the bar; `tabela`
    /// is their data, for "Exportar planilha"; `cabecalhoColunas` is printed
    /// at the top of every page.
    void mostra(const QString& titulo, const QStringList& linhas,
                const tracking::Tabela& tabela = {}, const QStringList& cabecalhoColunas = {});
    /// A listing of the traces, with its table and its column heading.
    void mostra(const tracking::Listagem& l);

    /// The lines on the printer, on as many pages as they take.
    void imprime();
    /// The lines to a file chosen in a dialog: a PDF as printed, or the text
    /// as shown, by the type chosen there.
    void salva();
    /// The listing's table to an .xlsx chosen in a dialog.
    void exporta();

    /// Guarded: the panel's children go in any order, and the memo still
    /// sends events while it is being destroyed.
    QPointer<QFrame> barra;
    QPushButton* imprimir;
    QPushButton* salvar;
    QPushButton* exportar;
    QPushButton* fechar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect areaDoMemo() const;
    void posiciona();

    data::Contexto& m_ctx;
    QPointer<QPlainTextEdit> m_memo;
    const QObject* m_painel = nullptr; ///< the memo's panel, compared, never used
    const charts::EscolheImpressora& m_impressora;
    std::unique_ptr<QPrinter> m_impressoraPadrao;
    QString m_titulo;
    QStringList m_linhas;
    QStringList m_cabecalhoColunas;
    tracking::Tabela m_tabela;
};

} // namespace app

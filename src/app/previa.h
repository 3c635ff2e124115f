#pragma once

#include "reports/renderedreport.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QImage>

#include <functional>
#include <list>
#include <utility>

class QLabel;
class QSpinBox;
class QToolBar;

namespace app {

/// The report's pages one under the other. A page is laid out and drawn
/// only when it comes into view, and only the last few drawn are kept, so a
/// report of ten thousand pages opens as fast and in as little memory as one
/// of ten.
class VistaPaginas : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit VistaPaginas(const reports::RenderedReport& report, QWidget* parent = nullptr);

    int paginas() const { return m_report.pageCount(); }
    double zoom() const { return m_zoom; }
    void setZoom(double fator);
    /// The zoom at which a page is as wide as the view.
    double zoomDaLargura() const;

    /// The page most of the view shows, from 1.
    int paginaAtual() const;
    /// Scrolls so the top of `pagina` (from 1) is at the top of the view.
    void vaiPara(int pagina);

    /// Pages drawn so far, and how many of them are kept (tests, bench).
    int paginasDesenhadas() const { return m_desenhadas; }
    int paginasGuardadas() const { return static_cast<int>(m_guardadas.size()); }
    /// The bytes the kept pages take at most, whatever the zoom; the pages in
    /// view are kept even beyond it.
    static constexpr qsizetype kLimiteGuardadas = 16 * 1024 * 1024;

Q_SIGNALS:
    void paginaMudou(int pagina);
    /// A page was painted on screen (from 1).
    void paginaMostrada(int pagina);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int dpi() const;
    QSize tamanhoDaPagina() const;
    int passo() const;
    void ajustaBarras();
    const QImage& imagem(int indice, int emVistaDe, int emVistaAte);

    const reports::RenderedReport& m_report;
    double m_zoom = 1.0;
    int m_desenhadas = 0;
    int m_ultimaAvisada = 0;
    /// The most recently drawn first.
    std::list<std::pair<int, QImage>> m_guardadas;
};

/// The preview's window: the pages, a bar to go from page to page, zoom,
/// print and close.
class PreviaRelatorio : public QDialog {
    Q_OBJECT
public:
    explicit PreviaRelatorio(const reports::RenderedReport& report, QWidget* parent = nullptr);

    VistaPaginas* vista() const { return m_vista; }
    QToolBar* barra() const { return m_barra; }

    /// "Imprimir": the printer, or a PDF file where there is none.
    std::function<void()> imprimir;

private:
    void mostraPagina(int pagina);

    VistaPaginas* m_vista;
    QToolBar* m_barra;
    QSpinBox* m_pagina;
    QLabel* m_total;
};

} // namespace app

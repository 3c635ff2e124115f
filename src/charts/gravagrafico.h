#pragma once

#include "data/dm.h"
#include "data/dm2.h"
#include "interfaces/saidas.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace charts {

/// The size of a pie drawn into a file.
inline constexpr QSize kTamanhoArquivoPizza{888, 560};

/// Draws a chart panel's pie (1 to 6) from its dataset as it stands, with
/// the given title, into a PNG, or a PDF when the file name ends in ".pdf".
/// Needs a QApplication (the offscreen platform will do). Throws when the
/// file cannot be written.
void gravaGrafico(data::TDM2& dm2, int painel, const QStringList& titulo, const QString& arquivo,
                  const QSize& tamanho = kTamanhoArquivoPizza, const QString& tituloDocumento = {});

/// Chart builders without a window (the command line; benchmarks): the
/// range boxes as the window starts them, each chart drawn into a file when
/// one was asked for.
class GraficoSemJanela : public statistics::GraficosEmArquivo {
public:
    GraficoSemJanela(data::TDM& dm, data::TDM2& dm2, QString arquivo,
                     QString medicamento = QStringLiteral("Todos os medicamentos"))
        : m_dm(dm), m_dm2(dm2), m_arquivo(std::move(arquivo)),
          m_medicamento(std::move(medicamento)) {}

    std::pair<QString, QString> faixa(int) const override {
        return {QStringLiteral("0"), QStringLiteral("10000")};
    }
    QString medicamento() const override { return m_medicamento; }
    void mostraPainel(int painel, const QStringList& titulo) override { grava(painel, titulo); }
    void grava(int painel, const QStringList& titulo) override;
    void defineTituloDoDocumento(const QString& titulo) override { m_tituloDocumento = titulo; }

    /// The panel last drawn, 0 while none was.
    int painel() const { return m_painel; }

private:
    data::TDM& m_dm;
    data::TDM2& m_dm2;
    QString m_arquivo;
    QString m_medicamento;
    QString m_tituloDocumento;
    int m_painel = 0;
};

} // namespace charts

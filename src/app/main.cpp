#include "program/construtoresprograma.h"
#include "program/tiposrelatorio.h"
#include "app/caixamensagem.h"
#include "app/encerramento.h"
#include "app/errorreporter.h"
#include "app/formlivros.h"
#include "app/saidainterativa.h"
#include "program/sinaisbanco.h"
#include "program/startup.h"
#include "cli/linhadecomando.h"
#include "charts/gravagrafico.h"
#include "data/firebird.h"
#include "platform/localidade.h"
#include "platform/raizfirebird.h"
#include "platform/sinais.h"
#include "program/planilhadotipo.h"
#include "reports/formatos.h"
#include "reports/rm.h"
#include "requests/tiposrelatorio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>
#include <QMessageBox>

namespace {

// Once a termination signal came the program is ending: no more questions.
class MessageBoxDialogs : public platform::Dialogs {
public:
    // The program's texts break lines with a carriage return.
    static QString linhas(QString text) {
        return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }

    void showMessage(const QString& text) override {
        if (!platform::sinais::recebido())
            app::caixaDeMensagem(QMessageBox::Information,
                                 QStringLiteral("Relatórios Farmácia Olma"), linhas(text));
    }
    void warning(const QString& caption, const QString& text) override {
        if (!platform::sinais::recebido())
            QMessageBox::warning(nullptr, caption, linhas(text));
    }
    bool askYesNo(const QString& text) override {
        return !platform::sinais::recebido() &&
               app::caixaDeMensagem(QMessageBox::Question,
                                    QStringLiteral("Relatórios Farmácia Olma"), linhas(text),
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
};

// The window ends as after "Sair", with the signal's exit code.
int terminaPorSinal(QWidget& janela) {
    app::registraFimPorSinal();
    janela.close();
    return platform::sinais::codigoDeSaida(platform::sinais::recebido());
}

} // namespace

int main(int argc, char* argv[]) {
    // Before any database call: the engine reads its root once, and installs
    // its signal handlers at its first attachment.
    platform::usaRaizFirebird();
    program::instalaSinais();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime folder; make it quietly when the session has none.
        const QString dir =
            QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(getuid());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
    }
    if (cli::ehLinhaDeComando(args)) {
        // Charts and reports still need a GUI application, but never a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        platform::usaPortuguesDoBrasil(application);
        return cli::executa(args, [](data::TDM& dm, data::TDM2& dm2, const QString& arquivo,
                                     const QString& medicamento) {
            return std::unique_ptr<statistics::GraficosEmArquivo>(
                std::make_unique<charts::GraficoSemJanela>(dm, dm2, arquivo, medicamento));
        });
    }

    app::vigiaTela(cli::ErroBanco);
    platform::preparaPortuguesDoBrasil();
    app::TorvenixApplication application(argc, argv);
    app::FimPorSinal fimPorSinal;
    platform::sinais::aoReceber(data::fb::cancelaOperacoes, app::registraFimPorSinal);
    platform::usaPortuguesDoBrasil(application);
    QApplication::setApplicationName(QStringLiteral("Relatórios Farmácia Olma"));

    MessageBoxDialogs dialogs;
    data::Contexto ctx;
    ctx.dialogs = &dialogs;
    ctx.registraErro = [](const std::exception& e) { app::TorvenixApplication::reportError(e); };
    ctx.legendaDoPainel = &program::legendaDoPainel;
    ctx.registraLog = [](const QString& text) {
        // A signal's failures are not worth a line: the ending says it.
        if (!platform::sinais::recebido())
            app::ErrorLog::write(text);
    };
    try {
        const QString folder = platform::programFolder();
        // The log sits in the program folder, where the pharmacy looks for it.
        ctx.pastaDeEstado = platform::pastaDeEstado(folder);
        app::ErrorLog::setFile(
            QDir(ctx.pastaDeEstado).filePath(QStringLiteral("torvenix-relatorios.log")));
        ctx.settings = platform::ProgramSettings::load(folder);
        ctx.mapper = platform::PathMapper::fromEnvironment();
        ctx.cfg.PastaPrograma = ctx.mapper.toWindowsFolder(folder);
    } catch (const std::exception& e) {
        app::TorvenixApplication::reportError(e);
        return cli::ErroBanco;
    }

    program::Modulos modulos;
    if (!program::criaModulos(ctx, modulos))
        return 0;

    app::TFormLivros form(ctx, modulos);
    try {
        form.FormCreate();
    } catch (const std::exception& e) {
        app::TorvenixApplication::reportError(e);
    }
    reports::TRM RM(ctx, *modulos.DM, *modulos.DM2);
    app::SaidaInterativa saidaRelatorios(RM.rvstm1, &form);
    RM.setInteractive(&saidaRelatorios);
    RM.setProgress(&form.progresso());
    saidaRelatorios.dialogos = &dialogs;
    saidaRelatorios.registraErro = ctx.registraErro;
    // A report's file is named by its menu caption and period.
    saidaRelatorios.titulo = [&form] { return form.tituloDoPedido(); };
    // The report shown reads the work table of the kind asked for.
    saidaRelatorios.exportaPlanilha = [&form, &ctx, &modulos](const QString& arquivo) {
        const requests::TipoRelatorio* tipo = program::tipoRelatorio(form.Tag);
        if (!tipo)
            return;
        const reports::Formato* f = reports::formatoDoArquivo(arquivo);
        // A failed sheet is told where it failed: no exception crosses the preview.
        try {
            if (f)
                program::gravaTabelasDoTipo(*tipo, ctx, modulos, form.pedido(),
                                            {{QString::fromLatin1(f->opcao), arquivo}});
        } catch (const std::exception& e) {
            app::TorvenixApplication::reportError(e);
        }
    };
    form.configurarImpressora = [&saidaRelatorios, &form] { saidaRelatorios.printerSetup(&form); };
    program::ConstrutoresPrograma construtores(ctx, modulos, form.pedido(), form.progresso(), &RM);
    construtores.maximiza = [&form] {
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
    };
    construtores.saidas.graficos = form.paineisGraficos();
    construtores.saidas.memo = form.saidaMemo();
    construtores.saidas.principais = form.painel08();
    construtores.saidas.producaoAnual = [&form](const QString& e, const QDateTime& i,
                                                const QDateTime& f) {
        form.painel07()->Monta_Producao_Anual(e, i, f);
    };
    construtores.mostraEspecialidades = [&form](const QStringList& lista) {
        form.painel07()->preencheEspecialidades(lista);
    };
    const auto impressora = [&saidaRelatorios](const QString& oQueSeImprime) {
        return saidaRelatorios.usablePrinter(oQueSeImprime);
    };
    form.paineisGraficos()->impressora = impressora;
    form.painel07()->impressora = impressora;
    form.rastreamento()->impressora = impressora;
    form.setConstrutores(&construtores);

    form.show();
    form.FormShow();
    // The first display activates the window; without a window manager no
    // activation event may come, so load the lists once here as well.
    form.FormActivate();
    if (platform::sinais::recebido())
        return terminaPorSinal(form);
    // The log tells each session: its start, its errors, how it ended.
    app::ErrorLog::write(QStringLiteral("Programa iniciado."));
    const int codigo = QApplication::exec();
    if (platform::sinais::recebido())
        return terminaPorSinal(form);
    app::ErrorLog::write(QStringLiteral("Programa encerrado."));
    return codigo;
}

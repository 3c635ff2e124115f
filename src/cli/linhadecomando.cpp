#include "cli/linhadecomando.h"

#include "cli/csv.h"

#include "program/construtoresprograma.h"
#include "program/login.h"
#include "data/firebird.h"
#include "program/startup.h"
#include "data/listascampos.h"
#include "platform/sinais.h"
#include "platform/useraccount.h"
#include "requests/despacho.h"
#include "reports/rm.h"
#include "requests/pedidodigitado.h"
#include "requests/periodo.h"
#include "statistics/medicamentos.h"
#include "statistics/producaoanual.h"
#include "tracking/rastreamento.h"
#include "utilities/correcoes.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcessEnvironment>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <optional>
#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace cli {

namespace {

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

/// What the window would show goes to stderr, verbatim.
class DialogosLinhaDeComando : public platform::Dialogs {
public:
    bool resposta = false;
    bool interrompido = false;

    void showMessage(const QString& text) override { err() << text << Qt::endl; }
    void warning(const QString& caption, const QString& text) override {
        interrompido = true;
        err() << caption << ": " << text << Qt::endl;
    }
    bool askYesNo(const QString& text) override {
        err() << text << (resposta ? " Sim" : " Não") << Qt::endl;
        return resposta;
    }
};

struct Argumentos {
    QString comando;
    QStringList posicionais;
    QMap<QString, QString> opcoes;
    bool sim = false;
    bool nao = false;
};

const QStringList kOpcoesComValor = {QStringLiteral("--user"),       QStringLiteral("--from"),
                                     QStringLiteral("--to"),         QStringLiteral("--unit"),
                                     QStringLiteral("--medication"), QStringLiteral("--specialty"),
                                     QStringLiteral("--pdf"),        QStringLiteral("--png"),
                                     QStringLiteral("--csv"),        QStringLiteral("--supplier")};

bool analisa(const QStringList& args, Argumentos& a, QString& erro) {
    if (args.isEmpty()) {
        erro = QStringLiteral("sub-comando ausente");
        return false;
    }
    a.comando = args.first();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (kOpcoesComValor.contains(arg)) {
            if (i + 1 >= args.size()) {
                erro = arg + QStringLiteral(" precisa de um valor");
                return false;
            }
            a.opcoes.insert(arg, args.at(++i));
        } else if (arg == QLatin1String("--yes")) {
            a.sim = true;
        } else if (arg == QLatin1String("--no")) {
            a.nao = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            erro = QStringLiteral("opção desconhecida: ") + arg;
            return false;
        } else {
            a.posicionais.append(arg);
        }
    }
    if (a.sim && a.nao) {
        erro = QStringLiteral("--yes e --no juntos");
        return false;
    }
    return true;
}

void uso() {
    err() << "uso: torvenix-relatorios list\n"
             "     torvenix-relatorios report KIND --from DD/MM/YY --to DD/MM/YY [--unit NOME]\n"
             "         [--medication NOME] [--specialty NOME] [--pdf ARQ] [--png ARQ] [--csv ARQ]\n"
             "         [--yes|--no]\n"
             "     torvenix-relatorios trace-lot LOTE [--supplier NOME]\n"
             "     torvenix-relatorios trace-medication LOTE\n"
             "     torvenix-relatorios matrices | fix-prescriber | fix-order-type\n"
             "opções comuns: --user NOME (senha em TORVENIX_PASSWORD ou pela entrada padrão)\n";
    err().flush();
}

QString leSenha() {
    const auto env = QProcessEnvironment::systemEnvironment();
    if (env.contains(QStringLiteral("TORVENIX_PASSWORD")))
        return env.value(QStringLiteral("TORVENIX_PASSWORD"));
    const bool terminal = isatty(STDIN_FILENO);
    termios antes{};
    if (terminal) {
        err() << "Senha: " << Qt::flush;
        tcgetattr(STDIN_FILENO, &antes);
        termios sem = antes;
        sem.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &sem);
    }
    // Byte by byte, watching for a termination signal: a blocked read would
    // outlive it (the handlers restart interrupted calls).
    std::string linha;
    for (;;) {
        pollfd espera[2] = {{STDIN_FILENO, POLLIN, 0}, {platform::sinais::descritor(), POLLIN, 0}};
        const int n = ::poll(espera, espera[1].fd < 0 ? 1 : 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || platform::sinais::recebido())
            break;
        char c = 0;
        const ssize_t lido = ::read(STDIN_FILENO, &c, 1);
        if (lido < 0 && errno == EINTR)
            continue;
        if (lido <= 0 || c == '\n')
            break;
        linha.push_back(c);
    }
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
        err() << Qt::endl;
    }
    return QString::fromLocal8Bit(linha.c_str());
}

int lista() {
    for (const requests::TipoRelatorio& t : requests::tiposRelatorio())
        out() << t.tipo << '\t' << QString::fromUtf8(t.legenda) << Qt::endl;
    return Concluido;
}

/// The prescriber memo goes to stderr with the other messages.
class MemoLinhaDeComando : public statistics::SaidaTexto {
public:
    void limpa() override {}
    void adicionaLinha(const QString& linha) override { err() << linha << Qt::endl; }
    void mostra() override {}
};

/// Usage errors come before any database work.
bool relatorioValido(const Argumentos& a) {
    bool ok = false;
    const int tipo = a.posicionais.value(0).toInt(&ok);
    if (ok && requests::tipoRelatorio(tipo) && a.posicionais.size() == 1 &&
        a.opcoes.contains(QStringLiteral("--from")) && a.opcoes.contains(QStringLiteral("--to")))
        return true;
    err() << "report: tipo desconhecido ou período ausente (veja: torvenix-relatorios list)"
          << Qt::endl;
    return false;
}

int relatorio(const Argumentos& a, data::Contexto& ctx, program::Modulos& m,
              DialogosLinhaDeComando& dialogos, const FabricaGraficos& fabrica) {
    const requests::TipoRelatorio& tipo = *requests::tipoRelatorio(a.posicionais.value(0).toInt());
    if (tipo.reiniciaPeriodo)
        requests::Inicia_Periodo(*m.DM2);
    requests::abrePeriodo(*m.DM2, tipo.editaPeriodo);

    const requests::ResultadoPedido aceito = requests::aceitaPedido(
        *m.DM2,
        {a.opcoes.value(QStringLiteral("--from")), a.opcoes.value(QStringLiteral("--to")),
         a.opcoes.value(QStringLiteral("--unit"), QStringLiteral("Todas as Unidades de Saúde")),
         a.opcoes.value(QStringLiteral("--medication"), QStringLiteral("Todos os medicamentos")),
         a.opcoes.value(QStringLiteral("--specialty"))});
    if (!aceito.aceito()) {
        dialogos.showMessage(aceito.mensagem);
        return Interrompido;
    }
    const requests::Pedido& pedido = aceito.pedido;

    platform::NoProgress progresso;
    // Charts go to --png, or to --pdf for the kinds that end in a chart.
    QString arquivoGrafico = a.opcoes.value(QStringLiteral("--png"));
    if (arquivoGrafico.isEmpty() && tipo.grafico())
        arquivoGrafico = a.opcoes.value(QStringLiteral("--pdf"));
    std::unique_ptr<reports::TRM> RM;
    if (a.opcoes.contains(QStringLiteral("--pdf")) && !tipo.grafico()) {
        RM = std::make_unique<reports::TRM>(ctx, *m.DM, *m.DM2);
        RM->setPdfDestination(a.opcoes.value(QStringLiteral("--pdf")));
    }
    program::ConstrutoresPrograma construtores(ctx, m, pedido, progresso, RM.get());
    const std::unique_ptr<statistics::GraficosEmArquivo> saidaGraficos =
        fabrica(*m.DM, *m.DM2, arquivoGrafico, pedido.MedicamentoEscolhido);
    MemoLinhaDeComando memo;
    statistics::PrincipaisSemJanela principais(*m.DM2, dialogos, pedido);
    construtores.graficos = saidaGraficos.get();
    construtores.memo = &memo;
    construtores.principais = &principais;
    construtores.producaoAnual = [&](const QString& especialidade, const QDateTime& i,
                                     const QDateTime& f) {
        const QString e =
            pedido.EspecialidadeEscolhida.isEmpty() ? especialidade : pedido.EspecialidadeEscolhida;
        const auto r = statistics::Monta_Producao_Anual(*m.DM, ctx, e, i, f);
        saidaGraficos->grava(tipo.painel, r.titulo);
    };
    requests::Despacha(tipo.tipo, pedido.DataInicialRel, pedido.DataFinalRel, construtores);
    if (dialogos.interrompido)
        return Interrompido;
    // The main-medications chart is drawn once its "Recalcular" has run.
    if (tipo.painel == 8)
        saidaGraficos->grava(tipo.painel, principais.titulo);
    if (a.opcoes.contains(QStringLiteral("--csv")))
        escreveCsv(requests::tabelaDeTrabalho(tipo.tabela, *m.DM, *m.DM2),
                   a.opcoes.value(QStringLiteral("--csv")));
    return Concluido;
}

int comando(const Argumentos& a, data::Contexto& ctx, program::Modulos& m,
            DialogosLinhaDeComando& dialogos, const FabricaGraficos& graficos) {
    if (a.comando == QLatin1String("report"))
        return relatorio(a, ctx, m, dialogos, graficos);
    const QString supplier = QStringLiteral("--supplier");
    if (a.comando == QLatin1String("trace-lot")) {
        requests::Inicia_Periodo(*m.DM2);
        const std::optional<QString> fornecedor =
            a.opcoes.contains(supplier) ? std::optional<QString>(a.opcoes.value(supplier))
                                        : std::nullopt;
        return tracking::rastreiaLoteMateriaPrima(*m.DM, a.posicionais.value(0), fornecedor,
                                                  dialogos, out());
    }
    if (a.comando == QLatin1String("trace-medication")) {
        requests::Inicia_Periodo(*m.DM2);
        return tracking::rastreiaLoteMedicamento(*m.DM, a.posicionais.value(0), dialogos, out());
    }
    if (a.comando == QLatin1String("matrices")) {
        requests::Inicia_Periodo(*m.DM2);
        return tracking::listaMatrizes(*m.DM, out());
    }
    const auto correcao = a.comando == QLatin1String("fix-prescriber")
                              ? utilities::Correcao::PreencherPrescritor
                              : utilities::Correcao::CorrigirTipoPedido;
    return utilities::corrigePedidos(*m.DM, ctx.mapper, correcao, dialogos, out());
}

QString interrompido() {
    return QStringLiteral("Interrompido pelo sinal %1.")
        .arg(platform::sinais::nome(platform::sinais::recebido()));
}

int roda(const QStringList& args, const FabricaGraficos& graficos) {
    Argumentos a;
    QString erro;
    if (!analisa(args, a, erro)) {
        err() << erro << Qt::endl;
        uso();
        return Uso;
    }
    static const QStringList comandos = {
        QStringLiteral("list"),          QStringLiteral("report"),
        QStringLiteral("trace-lot"),     QStringLiteral("trace-medication"),
        QStringLiteral("matrices"),      QStringLiteral("fix-prescriber"),
        QStringLiteral("fix-order-type")};
    if (!comandos.contains(a.comando)) {
        err() << "sub-comando desconhecido: " << a.comando << Qt::endl;
        uso();
        return Uso;
    }
    if (a.comando == QLatin1String("list"))
        return lista();
    if (a.comando == QLatin1String("report") && !relatorioValido(a))
        return Uso;
    const bool comLote =
        a.comando == QLatin1String("trace-lot") || a.comando == QLatin1String("trace-medication");
    if (comLote && (a.posicionais.size() != 1 || a.posicionais.first().isEmpty())) {
        err() << a.comando << ": informe o lote" << Qt::endl;
        uso();
        return Uso;
    }

    DialogosLinhaDeComando dialogos;
    dialogos.resposta = a.sim;
    data::Contexto ctx;
    ctx.dialogs = &dialogos;
    bool falhou = false;
    ctx.registraErro = [&falhou](const std::exception& e) {
        falhou = true;
        err() << QString::fromUtf8(e.what()) << Qt::endl;
    };
    try {
        const QString pasta = platform::programFolder();
        ctx.settings = platform::ProgramSettings::load(pasta);
        ctx.mapper = platform::PathMapper::fromEnvironment();
        ctx.cfg.PastaPrograma = ctx.mapper.toWindowsFolder(pasta);

        program::Modulos m;
        if (!program::criaModulos(ctx, m))
            return ErroBanco;
        program::configuraConexoes(ctx, m);
        if (falhou)
            return ErroBanco;
        atribuiListasCampos();

        const QString marcador = ctx.mapper.toLocal(QStringLiteral("c:\\torvenix\\SaltaLiv.db"));
        if (!platform::isTrustedMarkerFile(marcador, ctx.settings.administratorAccount)) {
            const QString usuario = a.opcoes.value(QStringLiteral("--user"));
            const QString senha = usuario.isEmpty() ? QString() : leSenha();
            if (platform::sinais::recebido())
                return Interrompido;
            program::Login login(*m.DM, *m.DM2);
            const program::ResultadoLogin r = login.Verifica_Login(usuario, senha);
            if (r == program::ResultadoLogin::FocoNome || r == program::ResultadoLogin::FocoSenha)
                return LoginRecusado;
            if (r == program::ResultadoLogin::Encerrar)
                return LoginRecusado;
        }
        return comando(a, ctx, m, dialogos, graficos);
    } catch (const std::exception& e) {
        if (!platform::sinais::recebido())
            err() << QString::fromUtf8(e.what()) << Qt::endl;
        return ErroBanco;
    }
}

} // namespace

bool ehLinhaDeComando(const QStringList& args) {
    return !args.isEmpty();
}

int executa(const QStringList& args, const FabricaGraficos& graficos) {
    platform::sinais::aoReceber(data::fb::cancelaOperacoes, [] {
        std::fprintf(stderr, "%s\n", qPrintable(interrompido()));
        std::fflush(stderr);
    });
    const int codigo = roda(args, graficos);
    // The transaction under way rolled back and no output file was left; a
    // run the signal reached once its work was done ends as done.
    if (!platform::sinais::recebido() || codigo == Concluido)
        return codigo;
    err() << interrompido() << Qt::endl;
    return platform::sinais::codigoDeSaida(platform::sinais::recebido());
}

} // namespace cli

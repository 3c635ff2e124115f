/*
 * Runs the program as a command-line tool: it reads a sub-command and its options, signs in, runs
 * a report, lot listing or correction against the database, and turns the outcome into an exit
 * code. roda answers --help, then sends every usage error through analisa before any database
 * work. It then builds a Contexto whose dialogs are DialogosLinhaDeComando, creates the modules
 * and logs in unless the marker file is trusted. Next it calls comando inside a LoteDeSaidas that
 * is committed only when the result is Concluido. executa wraps roda with a signal handler that
 * cancels database operations, and reports a run stopped by a signal with a 128-plus-signal code.
 */
#include "cli/linhadecomando.h"

#include "cli/listagens.h"

#include "program/construtoresprograma.h"
#include "program/tiposrelatorio.h"
#include "program/login.h"
#include "program/planilhadotipo.h"
#include "data/firebird.h"
#include "program/startup.h"
#include "data/listascampos.h"
#include "platform/localidade.h"
#include "platform/saidainteira.h"
#include "platform/sinais.h"
#include "platform/useraccount.h"
#include "requests/despacho.h"
#include "reports/formatos.h"
#include "reports/planilha.h"
#include "reports/reporterror.h"
#include "reports/rm.h"
#include "requests/pedidodigitado.h"
#include "requests/periodo.h"
#include "statistics/medicamentos.h"
#include "statistics/producaoanual.h"
#include "tracking/rastreamento.h"
#include "utilities/correcoes.h"

#include <QCoreApplication>
#include <algorithm>
#include <QFileInfo>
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
#include <utility>

namespace cli {

namespace {

// Function-local static, so every caller shares one stream; messages end in Qt::endl, which
// flushes, so they are not held in its buffer.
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
    // The answer askYesNo gives to every question; roda sets it from --yes, so --no or no flag at
    // all answers "Não".
    bool resposta = false;
    // Set by warning() and stop(); relatorio returns Interrompido when it is set.
    bool interrompido = false;
    /// An error was told and the builder went on (the window's log).
    bool erro = false;

    // Prints any errors still pending: a null line adds nothing of its own.
    ~DialogosLinhaDeComando() override { escreve({}); }

    /// An error the builder went on after. It is held until the next
    /// message, which often tells it again (a failed delivery list), or the end.
    void registraErro(const QString& texto) {
        erro = true;
        m_pendentes.append(texto);
    }

    void showMessage(const QString& text) override { escreve(text); }
    void warning(const QString& caption, const QString& text) override {
        interrompido = true;
        escreve(caption + QStringLiteral(": ") + text);
    }
    // The question is echoed with the preset answer, so the log shows what was decided for the
    // user.
    bool askYesNo(const QString& text) override {
        escreve(text + (resposta ? QStringLiteral(" Sim") : QStringLiteral(" Não")));
        return resposta;
    }
    // Treated as an interruption, like warning(), and then printed like any other message.
    void stop(const QString& text) override {
        interrompido = true;
        showMessage(text);
    }

private:
    // Each pending error is printed only if the new line does not already contain its text, and
    // the list is emptied either way. Example: pending "lote 12 falhou" followed by "Entrega: lote
    // 12 falhou" prints only the second line.
    void escreve(const QString& linha) {
        for (const QString& pendente : std::exchange(m_pendentes, {}))
            if (!linha.contains(pendente))
                err() << pendente << Qt::endl;
        if (!linha.isNull())
            err() << linha << Qt::endl;
    }

    QStringList m_pendentes;
};

/// A sub-command: the value it takes, if any, and the options it accepts.
struct Comando {
    QString nome;
    QString valor; ///< how the usage error names its one value; empty when it takes none
    // Every option this sub-command accepts; analisa refuses any other with "não se aplica".
    QStringList opcoes;
};

/// The file options of one kind of format, from the table of formats.
QStringList opcoesDeArquivo(std::initializer_list<reports::Formato::Tipo> tipos) {
    // Keeps the formats that have an option name and whose kind is among `tipos`, in the order of
    // the formats table.
    QStringList opcoes;
    for (const reports::Formato& f : reports::formatos())
        if (f.opcao && std::find(tipos.begin(), tipos.end(), f.tipo) != tipos.end())
            opcoes << QString::fromLatin1(f.opcao);
    return opcoes;
}

QStringList opcoesDeTabela() {
    return opcoesDeArquivo({reports::Formato::Tipo::Tabela});
}

// Every option that names an output file; analisa checks each one present for a refused or
// repeated destination.
const QStringList kOpcoesArquivo =
    opcoesDeArquivo({reports::Formato::Tipo::Relatorio, reports::Formato::Tipo::Imagem,
                     reports::Formato::Tipo::Tabela});
// Options that take the next argument as their value; any other "--" argument must be one of the
// flags --yes, --no or --dry-run.
const QStringList kOpcoesComValor =
    QStringList{QStringLiteral("--user"),       QStringLiteral("--from"),
                QStringLiteral("--to"),         QStringLiteral("--unit"),
                QStringLiteral("--medication"), QStringLiteral("--specialty"),
                QStringLiteral("--supplier"),   QStringLiteral("--reason")} +
    kOpcoesArquivo;

// The table is static, so it is built on the first call; later calls only search it by name and
// return nullptr for an unknown command.
const Comando* comandoChamado(const QString& nome) {
    const QString user = QStringLiteral("--user");
    // Every table goes to a file by the same options.
    const QStringList listagem = QStringList{user, QStringLiteral("--pdf")} + opcoesDeTabela();
    static const Comando comandos[] = {
        {QStringLiteral("list"), {}, {}},
        {QStringLiteral("report"), QStringLiteral("o tipo"),
         QStringList{user, QStringLiteral("--from"), QStringLiteral("--to"),
                     QStringLiteral("--unit"), QStringLiteral("--medication"),
                     QStringLiteral("--specialty"), QStringLiteral("--pdf"),
                     QStringLiteral("--png"), QStringLiteral("--yes"), QStringLiteral("--no")} +
             opcoesDeTabela()},
        {QStringLiteral("trace-lot"), QStringLiteral("o lote"),
         listagem + QStringList{QStringLiteral("--supplier")}},
        {QStringLiteral("trace-medication"), QStringLiteral("o lote"), listagem},
        {QStringLiteral("matrices"), {}, listagem},
        {QStringLiteral("recall"),
         QStringLiteral("o lote"),
         {user, QStringLiteral("--supplier"), QStringLiteral("--reason"), QStringLiteral("--pdf"),
          QStringLiteral("--xlsx"), QStringLiteral("--csv")}},
        {QStringLiteral("fix-prescriber"), {}, {user, QStringLiteral("--dry-run")}},
        {QStringLiteral("fix-order-type"), {}, {user, QStringLiteral("--dry-run")}},
    };
    for (const Comando& c : comandos)
        if (c.nome == nome)
            return &c;
    return nullptr;
}

struct Argumentos {
    QString comando;
    QStringList posicionais;
    QMap<QString, QString> opcoes; ///< a flag (--yes, --no) with an empty value
};

/// The kind of a report request whose arguments passed analisa().
const requests::TipoRelatorio& tipoPedido(const Argumentos& a) {
    // Dereferences without a check: only valid once erroDoRelatorio has returned empty for these
    // arguments.
    return *program::tipoRelatorio(a.posicionais.value(0).toInt());
}

/// What a report request asks that its kind cannot give; empty when all is well.
QString erroDoRelatorio(const Argumentos& a) {
    // Checks run in this order: a known kind number, both dates, --png only on kinds with a chart,
    // and not --png together with --pdf. Example: "report abc" fails toInt and gets the "tipo
    // desconhecido" message.
    bool ok = false;
    const int numero = a.posicionais.value(0).toInt(&ok);
    const requests::TipoRelatorio* tipo = ok ? program::tipoRelatorio(numero) : nullptr;
    if (!tipo)
        return QStringLiteral("report: tipo desconhecido: %1 (veja: torvenix-relatorios list)")
            .arg(a.posicionais.value(0));
    if (!a.opcoes.contains(QStringLiteral("--from")) || !a.opcoes.contains(QStringLiteral("--to")))
        return QStringLiteral("report: informe o período (--from e --to)");
    const bool png = a.opcoes.contains(QStringLiteral("--png"));
    if (png && !tipo->grafico())
        return QStringLiteral("--png: o tipo %1 não tem gráfico").arg(numero);
    if (png && a.opcoes.contains(QStringLiteral("--pdf")))
        return QStringLiteral("--pdf e --png: o gráfico do tipo %1 vai para um arquivo só")
            .arg(numero);
    return {};
}

/// Every usage error comes out here, before any database work.
QString analisa(const QStringList& args, Argumentos& a) {
    // The first argument is the sub-command; every later one is either its single positional value
    // or an option.
    if (args.isEmpty())
        return QStringLiteral("sub-comando ausente");
    a.comando = args.first();
    const Comando* c = comandoChamado(a.comando);
    if (!c)
        return QStringLiteral("sub-comando desconhecido: ") + a.comando;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (!arg.startsWith(QLatin1String("--"))) {
            // Only a command that takes a value accepts a positional, and only one. Example:
            // "trace-lot L1 L2" is refused at "L2".
            if (c->valor.isEmpty() || !a.posicionais.isEmpty())
                return QStringLiteral("argumento a mais: ") + arg;
            a.posicionais.append(arg);
            continue;
        }
        const bool comValor = kOpcoesComValor.contains(arg);
        // An option that is not known at all is told apart from a known one this command does not
        // accept.
        if (!comValor && arg != QLatin1String("--yes") && arg != QLatin1String("--no") &&
            arg != QLatin1String("--dry-run"))
            return QStringLiteral("opção desconhecida: ") + arg;
        if (!c->opcoes.contains(arg))
            return QStringLiteral("%1 não se aplica a %2").arg(arg, a.comando);
        if (a.opcoes.contains(arg))
            return arg + QStringLiteral(" repetida");
        QString valor;
        if (comValor) {
            // A following argument that starts with "--" counts as a missing value, so no value
            // can itself begin with "--".
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
                return arg + QStringLiteral(" precisa de um valor");
            valor = args.at(++i);
        }
        a.opcoes.insert(arg, valor);
    }
    // The value is required once all arguments are read, since it may come after the options.
    if (!c->valor.isEmpty() && a.posicionais.value(0).isEmpty())
        return QStringLiteral("%1: informe %2").arg(a.comando, c->valor);
    if (a.opcoes.contains(QStringLiteral("--yes")) && a.opcoes.contains(QStringLiteral("--no")))
        return QStringLiteral("--yes e --no juntos");
    // Each file destination must be accepted by recusaDestino and must differ from every earlier
    // one, compared by identidadeDoDestino.
    QStringList destinos;
    for (const QString& opcao : kOpcoesArquivo) {
        if (!a.opcoes.contains(opcao))
            continue;
        const QString arquivo = a.opcoes.value(opcao);
        const QString recusa = platform::recusaDestino(arquivo);
        if (!recusa.isEmpty())
            return QStringLiteral("%1 \"%2\": %3").arg(opcao, arquivo, recusa);
        // The same file by another path (a linked folder) is still one file.
        const QString absoluto = platform::identidadeDoDestino(arquivo);
        if (destinos.contains(absoluto))
            return QStringLiteral("%1: o arquivo %2 já é de outra saída").arg(opcao, arquivo);
        destinos.append(absoluto);
    }
    // The report checks need the parsed options, so they come last.
    return a.comando == QLatin1String("report") ? erroDoRelatorio(a) : QString();
}

void uso(QTextStream& s) {
    s << "uso: torvenix-relatorios list\n"
         "     torvenix-relatorios report KIND --from DD/MM/YY --to DD/MM/YY [--unit NOME]\n"
         "         [--medication NOME] [--specialty NOME] [--pdf ARQ] [--png ARQ] [TABELA]\n"
         "         [--yes|--no]\n"
         "     torvenix-relatorios trace-lot LOTE [--supplier NOME] [--pdf ARQ] [TABELA]\n"
         "     torvenix-relatorios trace-medication LOTE [--pdf ARQ] [TABELA]\n"
         "     torvenix-relatorios matrices [--pdf ARQ] [TABELA]\n"
         "     torvenix-relatorios recall LOTE [--supplier NOME] [--reason TEXTO] [--pdf ARQ]\n"
         "         [--xlsx ARQ] [--csv ARQ]\n"
         "     torvenix-relatorios fix-prescriber | fix-order-type [--dry-run]\n"
         "     torvenix-relatorios --help\n"
         "opções comuns: --user NOME (senha em TORVENIX_PASSWORD ou pela entrada padrão)\n"
         "TABELA: [--csv ARQ] [--csv-br ARQ] [--xlsx ARQ]: CSV com vírgulas; CSV com ';',\n"
         "        vírgula decimal e datas dd/mm/aaaa; planilha .xlsx\n"
         "--png só nos tipos com gráfico; um arquivo que já existe precisa ser um arquivo comum\n"
         "saída: 0 concluído, 1 interrompido com uma mensagem, 2 uso, 3 login recusado,\n"
         "       4 erro de banco de dados ou de arquivo,\n"
         "       128 + o sinal quando parado por SIGTERM, SIGINT ou SIGHUP (143, 130, 129)\n";
    s.flush();
}

// The environment variable wins; otherwise the password is read from standard input, with echo
// turned off when it is a terminal.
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
        // Waits on stdin and on the signals' descriptor; when that descriptor is negative, only
        // stdin is watched.
        pollfd espera[2] = {{STDIN_FILENO, POLLIN, 0}, {platform::sinais::descritor(), POLLIN, 0}};
        const int n = ::poll(espera, espera[1].fd < 0 ? 1 : 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        // A poll failure or a received signal ends the read early with whatever was typed; roda
        // checks for the signal right after.
        if (n < 0 || platform::sinais::recebido())
            break;
        char c = 0;
        const ssize_t lido = ::read(STDIN_FILENO, &c, 1);
        if (lido < 0 && errno == EINTR)
            continue;
        // End of input, a read error or a newline ends the password; the newline itself is not
        // kept.
        if (lido <= 0 || c == '\n')
            break;
        linha.push_back(c);
    }
    // A password piped from a Windows file ends in CR LF.
    if (!linha.empty() && linha.back() == '\r')
        linha.pop_back();
    // Restores the saved terminal settings and prints the newline that echo would have shown.
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
        err() << Qt::endl;
    }
    return QString::fromLocal8Bit(linha.c_str());
}

// One line per kind: its number, a tab and its caption.
int lista() {
    for (const requests::TipoRelatorio& t : program::tiposRelatorio())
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

/// A value a column cannot hold is the user's to correct: stopped, not broken.
int codigoDoErro(const data::fb::Error& e) {
    return e.isValueError() ? Interrompido : ErroBanco;
}

int relatorio(const Argumentos& a, data::Contexto& ctx, program::Modulos& m,
              DialogosLinhaDeComando& dialogos, const FabricaGraficos& fabrica) {
    const requests::TipoRelatorio& tipo = tipoPedido(a);
    // The period is reset or opened as the kind requires before the request is checked against it.
    if (tipo.reiniciaPeriodo)
        requests::Inicia_Periodo(*m.DM2);
    requests::abrePeriodo(*m.DM2, tipo.editaPeriodo);

    // With no --unit or --medication, the request covers all health units and all medications; the
    // specialty defaults to empty.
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
    // The report engine is created only for a --pdf on a kind without a chart; otherwise RM stays
    // null and is passed as such.
    if (a.opcoes.contains(QStringLiteral("--pdf")) && !tipo.grafico()) {
        RM = std::make_unique<reports::TRM>(ctx, *m.DM, *m.DM2);
        // Titled as the user asked for it: kinds that share a layout differ here.
        RM->setPdfDestination(a.opcoes.value(QStringLiteral("--pdf")),
                              program::tituloDoTipo(tipo, pedido));
    }
    program::ConstrutoresPrograma construtores(ctx, m, pedido, progresso, RM.get());
    const std::unique_ptr<statistics::GraficosEmArquivo> saidaGraficos =
        fabrica(*m.DM, *m.DM2, arquivoGrafico, pedido.MedicamentoEscolhido);
    MemoLinhaDeComando memo;
    statistics::PrincipaisSemJanela principais(*m.DM2, dialogos, pedido);
    construtores.saidas.graficos = saidaGraficos.get();
    // A chart's PDF is titled as a report's: the kind's caption and period.
    if (saidaGraficos)
        saidaGraficos->defineTituloDoDocumento(program::tituloDoTipo(tipo, pedido));
    construtores.saidas.memo = &memo;
    construtores.saidas.principais = &principais;
    // The specialty of the request, when given, replaces the one the builder passes. The chart
    // output is dereferenced without a check.
    construtores.saidas.producaoAnual = [&](const QString& especialidade, const QDateTime& i,
                                            const QDateTime& f) {
        const QString e =
            pedido.EspecialidadeEscolhida.isEmpty() ? especialidade : pedido.EspecialidadeEscolhida;
        const auto r = statistics::Monta_Producao_Anual(*m.DM, ctx, e, i, f);
        saidaGraficos->grava(tipo.painel, r.titulo);
    };
    // Runs the kind's builder over the request's dates; errors and stops come back through
    // construtores and dialogos.
    requests::Despacha(tipo, pedido.DataInicialRel, pedido.DataFinalRel, construtores);
    // Nothing is exported after a failure: the work table may hold the
    // previous list, or another workstation's.
    if (construtores.erroRelatado)
        return codigoDoErro(*construtores.erroRelatado);
    if (dialogos.interrompido)
        return Interrompido;
    if (dialogos.erro)
        return ErroBanco;
    // The main-medications chart is drawn once its "Recalcular" has run.
    if (tipo.desenhaAoFim)
        saidaGraficos->grava(tipo.painel, principais.titulo);
    program::gravaTabelasDoTipo(tipo, ctx, m, pedido, a.opcoes);
    return Concluido;
}

// Sends the parsed arguments to the work of their sub-command and returns its exit code.
int comando(const Argumentos& a, data::Contexto& ctx, program::Modulos& m,
            DialogosLinhaDeComando& dialogos, const FabricaGraficos& graficos) {
    if (a.comando == QLatin1String("report"))
        return relatorio(a, ctx, m, dialogos, graficos);
    const QString supplier = QStringLiteral("--supplier");
    if (a.comando == QLatin1String("trace-lot")) {
        // Each listing starts from a reset period, as a report kind with reiniciaPeriodo does.
        requests::Inicia_Periodo(*m.DM2);
        const std::optional<QString> fornecedor =
            a.opcoes.contains(supplier) ? std::optional<QString>(a.opcoes.value(supplier))
                                        : std::nullopt;
        return entregaListagem(
            tracking::rastreiaLoteMateriaPrima(*m.DM, a.posicionais.value(0), fornecedor, dialogos),
            a.opcoes, out());
    }
    if (a.comando == QLatin1String("trace-medication")) {
        requests::Inicia_Periodo(*m.DM2);
        const auto listagem =
            tracking::Lista_Lote_Medicamento(*m.DM, a.posicionais.value(0), dialogos);
        // A lot no item carries: said and stopped, as trace-lot does.
        if (listagem && !listagem->encontrado) {
            dialogos.stop(tracking::loteNaoEncontrado(a.posicionais.value(0)));
            return Interrompido;
        }
        return entregaListagem(listagem, a.opcoes, out());
    }
    if (a.comando == QLatin1String("matrices")) {
        requests::Inicia_Periodo(*m.DM2);
        return entregaListagem(tracking::listaMatrizesHomeopaticas(*m.DM), a.opcoes, out());
    }
    if (a.comando == QLatin1String("recall"))
        return entregaRecolhimento(*m.DM, a.posicionais.value(0),
                                   a.opcoes.contains(supplier)
                                       ? std::optional<QString>(a.opcoes.value(supplier))
                                       : std::nullopt,
                                   a.opcoes, dialogos, out());
    // Only the two fix- commands reach this point: "list" returns in roda, and every other name
    // analisa accepts is handled above.
    const auto correcao = a.comando == QLatin1String("fix-prescriber")
                              ? utilities::Correcao::PreencherPrescritor
                              : utilities::Correcao::CorrigirTipoPedido;
    return utilities::corrigePedidos(*m.DM, ctx.mapper, correcao, ctx.pastaDeEstado,
                                     a.opcoes.contains(QStringLiteral("--dry-run")), dialogos,
                                     out());
}

QString interrompido() {
    return QStringLiteral("Interrompido pelo sinal %1.")
        .arg(platform::sinais::nome(platform::sinais::recebido()));
}

int roda(const QStringList& args, const FabricaGraficos& graficos) {
    // --help or -h anywhere prints the usage and ends with success, before the arguments are
    // checked.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        uso(out());
        return Concluido;
    }
    Argumentos a;
    if (const QString erro = analisa(args, a); !erro.isEmpty()) {
        err() << erro << Qt::endl;
        uso(err());
        return Uso;
    }
    if (a.comando == QLatin1String("list"))
        return lista();

    DialogosLinhaDeComando dialogos;
    dialogos.resposta = a.opcoes.contains(QStringLiteral("--yes"));
    data::Contexto ctx;
    ctx.manteConexoes = true;
    ctx.dialogs = &dialogos;
    // Exceptions the builders catch and go past are held in dialogos and set its erro flag, which
    // later gives ErroBanco.
    ctx.registraErro = [&dialogos](const std::exception& e) {
        dialogos.registraErro(QString::fromUtf8(e.what()));
    };
    try {
        const QString pasta = platform::programFolder();
        ctx.settings = platform::ProgramSettings::load(pasta);
        ctx.mapper = platform::PathMapper::fromEnvironment();
        ctx.cfg.PastaPrograma = ctx.mapper.toWindowsFolder(pasta);
        ctx.pastaDeEstado = platform::pastaDeEstado(pasta);

        program::Modulos m;
        if (!program::criaModulos(ctx, m))
            return ErroBanco;
        program::configuraConexoes(ctx, m);
        // An error recorded while setting up the connections stops the run before login.
        if (dialogos.erro)
            return ErroBanco;
        atribuiListasCampos();

        const QString marcador = ctx.mapper.toLocal(QStringLiteral("c:\\torvenix\\SaltaLiv.db"));
        // When the marker file is trusted for the administrator account, login is skipped.
        if (!platform::isTrustedMarkerFile(marcador, ctx.settings.administratorAccount)) {
            const QString usuario = a.opcoes.value(QStringLiteral("--user"));
            // The password is read only when --user is given; a signal during the read stops the
            // run before login.
            const QString senha = usuario.isEmpty() ? QString() : leSenha();
            if (platform::sinais::recebido())
                return Interrompido;
            program::Login login(*m.DM, *m.DM2);
            const program::ResultadoLogin r = login.Verifica_Login(usuario, senha);
            // Both focus results and Encerrar give exit code 3.
            if (r == program::ResultadoLogin::FocoNome || r == program::ResultadoLogin::FocoSenha)
                return LoginRecusado;
            if (r == program::ResultadoLogin::Encerrar)
                return LoginRecusado;
        }
        // Every output of the run appears at its end, together, or none does.
        // (The corrections' query file is theirs to write before they run.)
        std::optional<platform::LoteDeSaidas> lote;
        // The fix- commands write outside the batch; every other command's files appear only
        // through commit, and only when the result is Concluido.
        if (!a.comando.startsWith(QLatin1String("fix-")))
            lote.emplace();
        const int codigo = comando(a, ctx, m, dialogos, graficos);
        if (lote && codigo == Concluido)
            lote->commit();
        return codigo;
    } catch (const data::fb::Error& e) {
        // After a signal the error message is left out, since executa prints the interruption
        // instead.
        if (!platform::sinais::recebido())
            err() << e.message() << Qt::endl;
        return codigoDoErro(e);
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
    // The handler cancels database operations and prints the interruption message at once, with
    // fprintf and fflush.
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

/*
 * Reads the program's fixed-column INI file into a Configuracao. The first 48 characters of each
 * line are looked up in a table of 135 known labels. The value is taken from the 60 characters
 * after the separator column, stripped of spaces and cut to the label's width. Four labels fill
 * named string fields through member pointers, the background colour is parsed as a whole number
 * into CorFundoTelas, and every other label lands in Outros keyed by its label text.
 * Configuracao::valor reads back through the same table, so storing and reading agree on where
 * each label lives. Lines whose start matches no label are skipped.
 */
#include "config/configuracao.h"

#include "platform/cp1252.h"
#include "interfaces/dialogs.h"
#include "platform/pathmapper.h"

#include <QFile>
#include <QFileInfo>

#include <iterator>
#include <optional>

namespace config {

namespace {

// This is the only negative width, so the reader and valor test for it by equality. Its value goes
// to the int CorFundoTelas rather than to a string field.
constexpr int kCor = -1;          // converted to a whole number instead of cut
constexpr int kValorInteiro = 60; // a value has at most 60 characters anyway

// One row of the label table. largura defaults to 30, so a default row keeps at most the first 30
// characters of its trimmed value: a 45-character value is stored as its first 30.
struct Definicao {
    QStringView rotulo;
    int largura = 30;
    QString Configuracao::*campo = nullptr; // nullptr: kept in Configuracao::Outros
};

// Lookup takes the first row whose label equals the text, and rotulosConfiguracao lists the labels
// in this order.
constexpr Definicao kDefinicoes[] = {
    {u"IP DO SERVIDOR CENTRAL.........................:", 60, &Configuracao::IpServidorCentral},
    {u"IP DA ESTACAO DO USUARIO.......................:", 40},
    {u"IP DO BACKUP DO BD LOCAL (BKPPED)..............:", 40},
    {u"IP DO BACKUP DO BD CENTRAL.....................:", 40},
    {u"CAMINHO DO BACKUP MANUAL DO BD DO SISTEMA......:", kValorInteiro},
    {u"COR DE FUNDO DAS TELAS.........................:", kCor},
    {u"LOG DE ATIVIDADES..............................:", 3},
    {u"TIT.COL 4 F.FARMACEUTICA..(Preco Min./% Lucro).:"},
    {u"PADRAO PRECO MINIMO............................:"},
    {u"BOTAO MANIPULACAO EM ABERTO/EFETUADA...........:"},
    {u"MODELO DA REQUISICAO...........................:"},
    {u"USAR F.C. NO PRECO DE VENDA....................:"},
    {u"ATENDENTE OBRIGATORIO..........................:"},
    {u"MOSTRAR PRESCRICAO COMPLETA NA REQUISICAO......:"},
    {u"MOSTRAR DESCONTO NA REQUISICAO.................:"},
    {u"USAR PRECO PADRAO DAS FORMULAS PREDEFINIDAS....:"},
    {u"LAGURA DA REQUISICAO (QDE TRACOS)..............:"},
    {u"MOSTRAR CONVENIO NA REQUISICAO.................:"},
    {u"SALTO FINAL APOS IMPRESSAO DA REQUISICAO.......:"},
    {u"LOG ATIVADO....................................:"},
    {u"USAR PRECO MINIMO POR FRASCO...................:"},
    {u"ARREDONDAMENTO DO PRECO (1, 5, 10, 50, 100)....:"},
    {u"MARGEM ESQUERDA DA REQUISICAO..................:"},
    {u"MOSTRAR POSOLOGIA NA REQUISICAO................:"},
    {u"LARGURA DA OM (QDE TRACOS).....................:"},
    {u"MARGEM ESQUERDA DA OM..........................:"},
    {u"EMBALAGEM OBRIGATORIA..........................:"},
    {u"MOSTRAR VALIDADE NA REQUISICAO.................:"},
    {u"FORMATA NOME DO CLIENTE........................:"},
    {u"MOSTRAR ENDERECO NA REQUISICAO.................:"},
    {u"REQUISICAO EM 1 OU 2 VIAS......................:"},
    {u"ALERTAR QUANDO VALIDADE MENOR QUE N (DIAS).....:"},
    {u"FORMA DE PAGAMENTO OBRIGATORIA.................:"},
    {u"INCLUIR OBSERVACAO NA REQUISICAO...............:"},
    {u"QDE DIAS PARA ENTREGA APOS SEXTA FEIRA.........:"},
    {u"QDE DIAS PARA ENTREGA APOS SEG A QUI...........:"},
    {u"USAR HOMEOPATIA E FLORAIS......................:"},
    {u"QDE GOTAS POR ML DO CONTA-GOTAS................:"},
    {u"CALCULAR PRECOS HOMEOPATIA PELA QDE DE GOTAS...:"},
    {u"HABILITAR BOTAO \"REPETIR PEDIDO\"...............:"},
    {u"PARA O PRODUTO MANIPULADO, USAR A VALIDADE.....:"},
    {u"USAR NOME FORMULA PRE-DEFIN NA REQ E NO ROTULO.:", 30, &Configuracao::NomePreDef},
    {u"UNID USADA P/ COMPRIM E GLOBULOS NA HOMEOPATIA.:"},
    {u"MOSTRAR MATRICULA NA REQUISICAO................:"},
    {u"FORMATO DA VALIDADE DA FORMULA.................:"},
    {u"VALOR DA HORA DE MANIPULACAO...................:"},
    {u"ROTULO DADO AO CAMPO DE CUSTO DA FORMULA.......:"},
    {u"BLOQUEIO DA ALTERACAO DO PEDIDO APOS IMPRESSAO.:"},
    {u"IMPRESSAO OBRIGATORIA DA REQUISICAO............:"},
    {u"MODELO ALTERNATIVO DE REQUISICAO...............:"},
    {u"IMPRIMIR NA REQ. CABECALHO PORTARIA 3492 ART.68:"},
    {u"ATUALIZAR DATAS SE FOR ALTER. O TIPO DO PEDIDO.:"},
    {u"TEXTO PADRAO DA POSOLOGIA......................:"},
    {u"MOSTRAR CAMPO DE CODIGO DE ENTREGA.............:"},
    {u"PERMITIR PRODUTO DE REVENDA NA FORMULA.........:"},
    {u"MOSTRAR CAMPOS DO CAIXA NA TELA DE PEDIDOS.....:"},
    {u"COR PADRAO DAS CAPSULAS........................:"},
    {u"CONTEUDO DO LIVRO DE RECEITUARIO MEDICO........:"},
    {u"TEXTO DO CAMPO DE CONVENIO.....................:"},
    {u"VISUALIZAR SITUACOES ESPECIAIS DOS COMPONENTES.:"},
    {u"LABORATORIO PADRAO.............................:"},
    {u"POSOLOGIA OBRIGATORIA..........................:"},
    {u"NOME DO CONVENIO PADRAO........................:"},
    {u"USAR FAT. DILUICAO NO CALC. DO PRECO DE VENDA..:"},
    {u"OBRIGA ESPECIFICAR ROTA NAS ENTREGAS EM DOMIC..:"},
    {u"INCLUIR DADOS CLIENTE NA REQ. (ENTR. DOMICILIO):"},
    {u"PERMITE FORMULA HOM SEM ESTOQUE DINAM INFERIOR.:"},
    {u"ATIVAR MODO DE IMPLANTACAO DO SISTEMA..........:"},
    {u"IMPEDE DIGITACAO DO NOME DO ATENDENTE..........:"},
    {u"TEMPO PARA LOGOFF AUTOMATICO...................:"},
    {u"USAR REDUCAO FRASCOS PARA DOSE UNICA.(QDEDU)...:"},
    {u"EXIBIR BOTAO PLACEBO NA TELA DE HOMEOPATIA.....:"},
    {u"LIMITE DE REG MANTIDOS PARA QUIT AUTOMATICA....:"},
    {u"UTILIZAR TABELA DE ACRESCIMOS DA HOMEOPATIA....:"},
    {u"CALCULAR PRECOS FLORAIS COM BASE NA............:"},
    {u"PRECOS HOM COM ASSOCIACOES COM BASE............:"},
    {u"COR DAS MENSAGENS DOS COMPONENTES..............:"},
    {u"COR USADA NAS MENSAGEM DE SITUACOES ESPECIAIS..:"},
    {u"INCLUIR EXCIPIENTES E VEICULOS NOS ROTULOS.....:", 30, &Configuracao::IncluiExcVei},
    {u"MOSTRAR PRECO NA OM E NA REQUISICAO............:"},
    {u"INCLUIR TEXTO \"PEDIDO\" OU \"ORCAM\" NA REQUISICAO:"},
    {u"MASCARA P/ FORMATACAO DO N.PEDIDO NA REQUISICAO:"},
    {u"OCULTAR BOTAO \"INSERIR\" NA PESQUISA DE MEDICO..:"},
    {u"REPETIR MESMA OBS DA FORMULA AO REPETIR PEDIDO.:"},
    {u"IMPEDIR A REIMPRESSAO DA REQUISICAO............:"},
    {u"FORMA DE INCLUSAO DA EMBALAGEM DA FORMULA......:"},
    {u"PREENCHIMENTO OBRIGATORIO DOS DADOS DO SNGPC...:"},
    {u"ECF UTILIZADO..................................:"},
    {u"MOSTRAR OS EXCIPIENTES IDENTIFICADOS NA FORMULA:"},
    {u"DEFINIR O EXCIPIENTE PELA DOSAGEM..............:"},
    {u"VALOR DESC. P/ FLORAIS COM APENAS UMA ESSENCIA.:"},
    {u"VAL DESC P/ FLORAIS C/ NO MAXIMO 20% DE BRANDY.:"},
    {u"MOSTRAR CAMPO DE SINAL NA TELA DE PEDIDOS......:"},
    {u"MOSTRAR NUM. DOCUMENTO DO CLIENTE NA REQUISICAO:"},
    {u"OBRIGATORIO NOME/TELEFONE DO CLIENTE NO PEDIDO.:"},
    {u"CONSERVANTE ADICION. NAS EMBALAGENS DE CAPSULAS:"},
    {u"CAMINHO ARQ TEXTO PARA ECF CHART...............:"},
    {u"CAMINHO ARQ TEXTO PARA ECF ATS.................:"},
    {u"IP COMPUTADOR QUE GERA COD.SEQ. PARA ECF ATS...:"},
    {u"IP COMPUT. QUE GERA COD.SEQ. P/ ECF SOFTPHARMA.:"},
    {u"SUBST PR.TOT P/ PR.C/.DESC QDO DESC FOR NEGAT..:"},
    {u"VERSAO DO ECF CHART............................:"},
    {u"DAV/ECF ATIVO..................................:"},
    {u"LIMITE DA QUANTIDADE DIARIA DE FORMULAS........:"},
    {u"ORDENAR LIVRO RECEIT. PELO COD. LIVRO..........:"},
    {u"QDE PADRAO DE DIAS PARA PESQUISA DE PEDIDOS....:"},
    {u"TIPO DE IMPRESSORA DA REQUISICAO...............:"},
    {u"DEFINIR EXCIPIENTE PELA PRIORIDADE.............:"},
    {u"UTILIZA CREDIARIO..............................:"},
    {u"INCLUIR TAXA ENTREGA NO DAV DA ATS.............:"},
    {u"OBRIGATORIO INFORMAR PRAZO DURACAO DA FORMULA..:"},
    {u"MOSTRAR OBS SOBRE DOSAGEM FORA DA FAIXA NO OM..:"},
    {u"ALTURA DA PAGINA DA OM.........................:"},
    {u"MARGEM SUPERIOR DA OM..........................:"},
    {u"SALTO FINAL APOS IMPRESSAO DA OM...............:"},
    {u"MODELO DA OM...................................:"},
    {u"FECHAR CAIXA DE DIALOGO APOS IMPRESSAO DA OM...:"},
    {u"EM CASO DE DESDOBR, QDE CAPS A INFORMA NA OM...:"},
    {u"MOSTRAR NOME DA FORMULA PREDEFINIDA NA OM......:"},
    {u"MOSTRAR FICHA TECNICA DO MEDICAMENTO NA OM.....:"},
    {u"MOSTRAR O CONVENIO NA OM.......................:"},
    {u"MOSTRAR INFORM. MEDICAS DO PACIENTE NA OM......:"},
    {u"CONVERTER A UNIDADE ML PARA G NA OM............:"},
    {u"MOSTRAR DENSIDADE DO COMPONENTE NA OM..........:"},
    {u"DESTACA OBS NA OM..............................:"},
    {u"GERA/MOSTRA NA OM LOTES P/ FORM FEITAS EM CONJ.:"},
    {u"IMPRIME UM TRACO HORIZONTAL NO FINAL DA OM.....:"},
    {u"DEIXA ESPACO P/ PREENCH MAN. DE EXCIP E VEICULO:"},
    {u"UTILIZA PARAM DE CONTROLE DE QUALIDADE NA OM...:"},
    {u"DETALHAR EXCIPIENTE DA FORMULA NA OM...........:"},
    {u"TEXTO REFERENTE A QUANTIDADE REAL A SER PESADA.:"},
    {u"VOLUME TOTAL DA FORMULA A SER MOSTRADO NA OM...:"},
    {u"SO INCLUIR NO LIVRO CLIENTES COM ENDER COMPLETO:", 30, &Configuracao::SoEnderCompleto},
    {u"INCLUIR NO LIVRO A DATA VALIDADE OU FABRICACAO.:"},
    {u"PROGRAMA FARMACIA DE MINAS?....................:", 1},
};
// Keeps the table in step with the count of 135 the header promises, so adding or dropping a row
// fails the build.
static_assert(std::size(kDefinicoes) == 135);

constexpr qsizetype kLarguraRotulo = 48;
// The character at index 48, between label and value, is never read. A line of 49 characters or
// fewer yields an empty value.
constexpr qsizetype kInicioValor = 49; // column 49 separates label and value
constexpr qsizetype kLarguraValor = 60;

// Linear search over every row, done once per file line. A nullptr means the text matches no
// label, and the reader then skips the line.
const Definicao* definicao(QStringView rotulo) {
    for (const Definicao& d : kDefinicoes) {
        if (d.rotulo == rotulo)
            return &d;
    }
    return nullptr;
}

// Returns -1 for anything but an ASCII hex digit. inteiro also rejects a digit at or above its
// base, so 'a' is refused in decimal text.
int valorHexa(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Decimal, or hexadecimal after '$' or "0x", with an optional sign. Hex is a
// 32-bit pattern, so a system colour written as $FF00000F reads as negative.
std::optional<int> inteiro(QStringView texto) {
    qsizetype i = 0;
    bool negativo = false;
    // At most one sign is taken, and only before the '$' or "0x" prefix: "-$10" reads as -16, but
    // "$-10" is refused.
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    int base = 10;
    if (texto.mid(i).startsWith(u'$')) {
        base = 16;
        i += 1;
    } else if (texto.mid(i).startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        i += 2;
    }
    const QStringView digitos = texto.mid(i);
    // Empty digits, as in "", "-", "$" or "0x" alone, are not a number, so a blank colour value
    // fails.
    if (digitos.isEmpty())
        return std::nullopt;

    // The bound is checked after each digit, so the running value never goes past 0xFFFFFFFF*16+15
    // and always fits in qint64. Decimal allows one more on the negative side: "-2147483648" reads
    // as the smallest int, while "2147483648" is refused.
    const qint64 limite = base == 16 ? 0xFFFFFFFFLL : (negativo ? 2147483648LL : 2147483647LL);
    qint64 valor = 0;
    for (const QChar c : digitos) {
        const int d = valorHexa(c.unicode());
        if (d < 0 || d >= base)
            return std::nullopt;
        valor = valor * base + d;
        if (valor > limite)
            return std::nullopt;
    }
    if (negativo)
        valor = -valor;
    // The 32-bit cast wraps. "$FFFFFFFF" reads as 4294967295 and comes back as -1, and "-$1" also
    // gives -1.
    return static_cast<int>(static_cast<quint32>(valor));
}

// A label that appears twice in the file keeps its later value, since both the member assignment
// and QHash::insert replace.
void guarda(Configuracao& cfg, const Definicao& d, const QString& valor) {
    if (d.campo)
        cfg.*d.campo = valor;
    else
        cfg.Outros.insert(d.rotulo.toString(), valor);
}

} // namespace

// The colour is checked before campo because its row has no member pointer. Without that check the
// lookup would fall through to Outros and return empty.
QString Configuracao::valor(QStringView rotulo) const {
    const Definicao* d = definicao(rotulo);
    if (!d)
        return {};
    if (d->largura == kCor)
        return QString::number(CorFundoTelas);
    if (d->campo)
        return this->*d->campo;
    return Outros.value(d->rotulo.toString());
}

const QStringList& rotulosConfiguracao() {
    // Built once, on the first call, from the table; later calls return the same list.
    static const QStringList rotulos = [] {
        QStringList lista;
        for (const Definicao& d : kDefinicoes)
            lista.append(d.rotulo.toString());
        return lista;
    }();
    return rotulos;
}

// A string of spaces alone gives an empty result, because fim stops at inicio. For example, "  ab
// c  " becomes "ab c".
QString Tira_Brancos(const QString& texto) {
    qsizetype inicio = 0;
    while (inicio < texto.size() && texto.at(inicio) == u' ')
        ++inicio;
    qsizetype fim = texto.size();
    while (fim > inicio && texto.at(fim - 1) == u' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

ResultadoLeitura Le_Configuracao(Configuracao& cfg, const QString& pastaPrograma,
                                 const platform::PathMapper& mapper, platform::Dialogs& dialogs) {
    // Set before the file is checked, so PastaPrograma is filled even when the caller is told to
    // end the program.
    cfg.PastaPrograma = pastaPrograma;
    const QString caminho = mapper.toLocal(pastaPrograma + QStringLiteral("TORVENIX.INI"));
    if (!QFileInfo::exists(caminho)) {
        dialogs.showMessage(QStringLiteral(
            "Arquivo TORVENIX.INI não encontrado. Execute o programa Quillat.exe para criá-lo."));
        // Returned without throwing. No field of cfg other than PastaPrograma has changed by this
        // point.
        return ResultadoLeitura::EncerrarPrograma;
    }

    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        throw ErroConfiguracao(
            QStringLiteral("%1: %2").arg(caminho, arquivo.errorString()).toStdString());
    }

    int numeroLinha = 0;
    while (!arquivo.atEnd()) {
        // readLine keeps the line ending, so even a blank line reads as at least one byte. Empty
        // bytes before the end of the file therefore mean a read error.
        QByteArray bytes = arquivo.readLine();
        if (bytes.isEmpty()) {
            throw ErroConfiguracao(
                QStringLiteral("%1, line %2: %3")
                    .arg(caminho, QString::number(numeroLinha + 1), arquivo.errorString())
                    .toStdString());
        }
        ++numeroLinha;
        // A text-file line ends at its first CR or LF, so CRLF and LF files both read.
        const qsizetype fimLinha = bytes.indexOf('\r');
        if (fimLinha >= 0)
            bytes.truncate(fimLinha);
        else if (bytes.endsWith('\n'))
            bytes.chop(1);

        // Decoded only after the line ending is cut, so the label and value columns count
        // characters, one per byte in this code page.
        const QString linha = platform::fromCp1252(bytes);
        // Only the first 48 characters are compared, so anything past the label never affects
        // which row matches.
        const Definicao* d = definicao(QStringView(linha).left(kLarguraRotulo));
        if (!d)
            continue;
        const QString valor = Tira_Brancos(linha.mid(kInicioValor, kLarguraValor));
        if (d->largura != kCor) {
            // The value is trimmed first, then cut. With width 3, "  NAO SEI" becomes "NAO SEI"
            // and is then stored as "NAO".
            guarda(cfg, *d, valor.left(d->largura));
            continue;
        }
        // The colour's value is never cut. An empty or non-numeric value throws and stops the read
        // at this line.
        const std::optional<int> cor = inteiro(valor);
        if (!cor) {
            throw ErroConfiguracao(
                QStringLiteral("%1, line %2: \"%3\" is not a valid whole number for %4")
                    .arg(caminho, QString::number(numeroLinha), valor, d->rotulo.toString())
                    .toStdString());
        }
        // A later colour line replaces an earlier one.
        cfg.CorFundoTelas = *cor;
    }
    return ResultadoLeitura::Concluida;
}

} // namespace config

#include "reports/planilha.h"

#include "data/dataset.h"
#include "data/decimal.h"
#include "reports/datasetsource.h"
#include "platform/saidainteira.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <sys/statvfs.h>
#include <unzip.h>
#include <xlsxwriter.h>

namespace reports {

namespace {

enum class Tipo { Vazio, Data, DataHora, Inteiro, Real, Decimal, Texto };

Tipo tipoDe(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return Tipo::Vazio;
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? Tipo::Data : Tipo::Vazio;
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (!d.isValid())
            return Tipo::Vazio;
        // A timestamp at midnight is a day, as the reports show it.
        return d.time() == QTime(0, 0) ? Tipo::Data : Tipo::DataHora;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Tipo::Inteiro;
    case QMetaType::Double:
    case QMetaType::Float:
        return Tipo::Real;
    default:
        break;
    }
    if (v.metaType().id() == qMetaTypeId<data::Decimal>())
        return Tipo::Decimal;
    return Tipo::Texto;
}

QDateTime dataHora(const QVariant& v) {
    return v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

/// The day of a value typed Data, without the time zone's work of a
/// timestamp: a long list has a date on every row.
QDate dia(const QVariant& v) {
    return v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
}

/// A text a spreadsheet would take for a formula (a name typed as
/// "=HYPERLINK(...)") keeps the leading apostrophe that makes it text.
QString semFormula(const QString& texto) {
    if (!texto.isEmpty() && QStringView(u"=+-@\t\r").contains(texto.front()))
        return u'\'' + texto;
    return texto;
}

/// The value as a Brazilian spreadsheet reads it.
QString textoBr(const QVariant& v) {
    switch (tipoDe(v)) {
    case Tipo::Vazio:
        return {};
    case Tipo::Data:
        return dia(v).toString(QStringLiteral("dd/MM/yyyy"));
    case Tipo::DataHora:
        return dataHora(v).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case Tipo::Inteiro:
        return v.toString();
    case Tipo::Real:
        return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
    case Tipo::Decimal:
        return v.value<data::Decimal>().toString().replace(u'.', u',');
    case Tipo::Texto:
        break;
    }
    return semFormula(v.toString());
}

// Excel's limits on a sheet's name and on a cell's text.
constexpr int kMaxNomeFolha = 31;
constexpr int kMaxTexto = 32767;

QByteArray nomeFolha(const QString& nome) {
    QString n = nome;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        n.remove(c);
    n = n.trimmed().left(kMaxNomeFolha);
    return (n.isEmpty() ? QStringLiteral("Planilha") : n).toUtf8();
}

/// Column width in characters: the widest text, within what still reads.
double largura(int caracteres) {
    return std::clamp(caracteres + 2, 8, 60);
}

struct FechaLivro {
    void operator()(lxw_workbook* livro) const {
        if (livro)
            workbook_close(livro);
    }
};

[[noreturn]] void falha(const QString& arquivo, const QString& porque) {
    throw platform::FileError(
        QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, porque).toStdString());
}

/// Why the library failed: the system's reason when a call of its set errno.
[[noreturn]] void falha(const QString& arquivo, lxw_error erro, int errnoDaFalha) {
    if (errnoDaFalha != 0)
        falha(arquivo, platform::motivoDoSistema(errnoDaFalha));
    falha(arquivo, QString::fromUtf8(lxw_strerror(erro)));
}

/// A full disk, told as the system tells it, or the empty text.
QString discoCheio(const QString& pasta) {
    struct statvfs sv {};
    if (::statvfs(QFile::encodeName(pasta).constData(), &sv) == 0 && sv.f_bavail == 0)
        return platform::motivoDoSistema(ENOSPC);
    return {};
}

/// Follows the tags of an XML part as it is inflated, piece by piece: every
/// element closed in order, by its own name, under a single root. That is
/// what a part cut short or with a piece missing breaks; the library writes
/// no comments nor CDATA, and quoted values may hold any character but the
/// quote.
class TagsFechadas {
public:
    void le(const char* p, qsizetype n) {
        const char* const fim = p + n;
        while (p < fim && m_ok) {
            if (!m_emTag) {
                p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(fim - p)));
                if (!p)
                    return;
                ++p;
                m_emTag = true;
                m_tag.clear();
                continue;
            }
            const char* inicio = p;
            for (; p < fim; ++p) {
                if (m_aspas) {
                    if (*p == m_aspas)
                        m_aspas = 0;
                } else if (*p == '"' || *p == '\'') {
                    m_aspas = *p;
                } else if (*p == '>') {
                    break;
                }
            }
            m_tag.append(inicio, p - inicio);
            if (p == fim)
                return;
            ++p;
            m_emTag = false;
            fecha();
        }
    }

    bool inteiro() const { return m_ok && m_raiz && m_abertas.isEmpty() && !m_emTag; }

private:
    void fecha() {
        if (m_tag.startsWith('?')) {
            m_ok = m_tag.endsWith('?');
            return;
        }
        const bool fechamento = m_tag.startsWith('/');
        const bool vazia = !fechamento && m_tag.endsWith('/');
        qsizetype fimNome = fechamento ? 1 : 0;
        while (fimNome < m_tag.size() &&
               !std::isspace(static_cast<unsigned char>(m_tag[fimNome])) && m_tag[fimNome] != '/')
            ++fimNome;
        const QByteArray nome = m_tag.mid(fechamento ? 1 : 0, fimNome - (fechamento ? 1 : 0));
        if (nome.isEmpty() || nome.startsWith('!') ||
            !atributos(fimNome, m_tag.size() - (vazia ? 1 : 0)) ||
            (fechamento && fimNome < m_tag.size() && !m_tag.mid(fimNome).trimmed().isEmpty())) {
            m_ok = false;
        } else if (fechamento) {
            m_ok = !m_abertas.isEmpty() && m_abertas.last() == nome;
            if (m_ok)
                m_abertas.removeLast();
        } else {
            // A second root is what follows a root closed too soon.
            if (m_abertas.isEmpty())
                m_ok = !std::exchange(m_raiz, true);
            if (!vazia)
                m_abertas.append(nome);
        }
    }

    /// name="value" pairs apart by blanks, from `i` to `fim` of the tag.
    bool atributos(qsizetype i, qsizetype fim) const {
        const auto branco = [this](qsizetype k) {
            return std::isspace(static_cast<unsigned char>(m_tag[k])) != 0;
        };
        while (true) {
            const qsizetype antes = i;
            while (i < fim && branco(i))
                ++i;
            if (i == fim)
                return true;
            const qsizetype inicioNome = i;
            while (i < fim && m_tag[i] != '=' && !branco(i) && m_tag[i] != '"' && m_tag[i] != '\'')
                ++i;
            if (i == inicioNome || antes == inicioNome || i + 1 >= fim || m_tag[i] != '=')
                return false;
            const char aspas = m_tag[++i];
            if (aspas != '"' && aspas != '\'')
                return false;
            const qsizetype fecha = m_tag.indexOf(aspas, i + 1);
            if (fecha < 0 || fecha >= fim)
                return false;
            i = fecha + 1;
        }
    }

    QList<QByteArray> m_abertas;
    QByteArray m_tag;
    char m_aspas = 0;
    bool m_emTag = false;
    bool m_raiz = false;
    bool m_ok = true;
};

/// Reads the finished file back: every part must inflate whole (its CRC
/// checked) and every XML part must have all its tags. The library writes
/// its parts to temporary files without checking those writes, so a disk
/// that fills up meanwhile gives a file that opens as empty sheets.
bool planilhaInteira(const QByteArray& arquivo) {
    unzFile zip = unzOpen64(arquivo.constData());
    if (!zip)
        return false;
    bool inteira = unzGoToFirstFile(zip) == UNZ_OK;
    QByteArray bloco(64 * 1024, Qt::Uninitialized);
    for (int r = UNZ_OK; inteira && r == UNZ_OK; r = unzGoToNextFile(zip)) {
        char nome[512] = {};
        if (unzGetCurrentFileInfo64(zip, nullptr, nome, sizeof nome, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            inteira = false;
            break;
        }
        const QByteArray parte(nome);
        const bool xml = parte.endsWith(".xml") || parte.endsWith(".rels");
        TagsFechadas tags;
        int n = 0;
        while ((n = unzReadCurrentFile(zip, bloco.data(), static_cast<unsigned>(bloco.size()))) > 0)
            if (xml)
                tags.le(bloco.constData(), n);
        // Closing checks the CRC of what was read.
        inteira = n == 0 && unzCloseCurrentFile(zip) == UNZ_OK && (!xml || tags.inteiro());
    }
    unzClose(zip);
    return inteira;
}

} // namespace

TabelaPlanilha planilhaDeLinhas(const QString& titulo, const QStringList& colunas,
                                const QList<QVariantList>& linhas) {
    return {titulo, {}, titulo, colunas, static_cast<int>(linhas.size()), [&linhas](int r, int c) {
                return linhas.at(r).value(c);
            }};
}

void comDatasetAberto(data::Dataset& ds, const std::function<void()>& f) {
    DatasetSource fonte(ds);
    fonte.begin();
    try {
        f();
    } catch (...) {
        fonte.finish();
        throw;
    }
    fonte.finish();
}

TabelaPlanilha planilhaDoDataset(data::Dataset& ds, const QString& titulo, const QString& periodo) {
    return {titulo,          periodo,          ds.name(),
            ds.fieldNames(), ds.recordCount(), [&ds](int r, int c) { return ds.value(r, c); }};
}

void gravaXlsx(data::Dataset& ds, const QString& titulo, const QString& periodo,
               const QString& arquivo) {
    comDatasetAberto(ds, [&] { gravaXlsx(planilhaDoDataset(ds, titulo, periodo), arquivo); });
}

QByteArray linhaCsv(const QStringList& valores, QChar separador) {
    QStringList campos;
    for (const QString& valor : valores) {
        if (!valor.contains(separador) && !valor.contains(u'"') && !valor.contains(u'\n') &&
            !valor.contains(u'\r')) {
            campos << valor;
            continue;
        }
        QString v = valor;
        v.replace(QLatin1String("\""), QLatin1String("\"\""));
        campos << u'"' + v + u'"';
    }
    return campos.join(separador).toUtf8() + "\r\n";
}

QString textoPeriodo(const QDate& inicio, const QDate& fim) {
    const QString formato = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("%1 a %2").arg(inicio.toString(formato), fim.toString(formato));
}

QByteArray textoCsvBr(const TabelaPlanilha& tabela) {
    // The BOM is how a spreadsheet tells UTF-8 from the machine's code page.
    QByteArray texto = "\xEF\xBB\xBF" + linhaCsv(tabela.colunas, u';');
    for (int r = 0; r < tabela.linhas; ++r) {
        QStringList valores;
        for (int c = 0; c < tabela.colunas.size(); ++c)
            valores << textoBr(tabela.valor(r, c));
        texto += linhaCsv(valores, u';');
    }
    return texto;
}

void gravaCsvBr(const TabelaPlanilha& tabela, const QString& arquivo) {
    platform::gravaArquivoInteiro(arquivo, textoCsvBr(tabela));
}

void gravaXlsx(const TabelaPlanilha& tabela, const QString& arquivo) {
    gravaXlsx(QList<TabelaPlanilha>{tabela}, arquivo);
}

namespace {

/// The formats every sheet of a workbook shares.
struct Formatos {
    lxw_workbook* livro;
    QString arquivo; ///< named by a failure
    lxw_format* negrito;
    lxw_format* data;
    lxw_format* dataHora;
    QMap<int, lxw_format*> casas;

    Formatos(lxw_workbook* l, const QString& a) : livro(l), arquivo(a) {
        negrito = novoFormato();
        format_set_bold(negrito);
        data = novoFormato();
        format_set_num_format(data, "dd/mm/yyyy");
        dataHora = novoFormato();
        format_set_num_format(dataHora, "dd/mm/yyyy hh:mm:ss");
    }

    lxw_format* novoFormato() {
        lxw_format* f = workbook_add_format(livro);
        if (!f)
            falha(arquivo, LXW_ERROR_MEMORY_MALLOC_FAILED, 0);
        return f;
    }

    /// A decimal keeps its places: 2.50 shows as 2.50.
    lxw_format* comCasas(int escala) {
        if (escala <= 0)
            return nullptr;
        if (!casas.contains(escala)) {
            lxw_format* f = novoFormato();
            format_set_num_format(f, ("0." + QByteArray(escala, '0')).constData());
            casas.insert(escala, f);
        }
        return casas.value(escala);
    }
};

/// A sheet's name Excel takes and no other sheet of the workbook has (letter case aside).
QByteArray nomeUnico(const QString& nome, QStringList& usados) {
    QString n = QString::fromUtf8(nomeFolha(nome));
    // Excel refuses a name that begins or ends with an apostrophe.
    while (n.startsWith(u'\'') || n.endsWith(u'\''))
        n = n.startsWith(u'\'') ? n.mid(1) : n.chopped(1);
    if (n.isEmpty())
        n = QStringLiteral("Planilha");
    const QString base = n;
    for (int i = 2; usados.contains(n, Qt::CaseInsensitive); ++i) {
        const QString sufixo = QStringLiteral(" (%1)").arg(i);
        n = base.left(kMaxNomeFolha - sufixo.size()) + sufixo;
    }
    usados << n;
    return n.toUtf8();
}

/// Writes one sheet; the first failure's code, with errno as it then was.
lxw_error escreveFolha(lxw_workbook* livro, Formatos& formatos, const TabelaPlanilha& tabela,
                       const QByteArray& nome, int& errnoDaFalha) {
    errno = 0;
    lxw_worksheet* folha = workbook_add_worksheet(livro, nome.constData());
    if (!folha) {
        errnoDaFalha = errno;
        return LXW_ERROR_CREATING_TMPFILE;
    }
    lxw_format* negrito = formatos.negrito;
    lxw_error erro = LXW_NO_ERROR;
    const auto confere = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && erro == LXW_NO_ERROR) {
            erro = e;
            errnoDaFalha = errno;
        }
    };
    QList<int> larguras(tabela.colunas.size(), 0);
    const auto texto = [&](lxw_row_t r, int c, const QString& valor, lxw_format* formato) {
        if (valor.isEmpty())
            return;
        const QString cabe = valor.left(kMaxTexto);
        confere(worksheet_write_string(folha, r, static_cast<lxw_col_t>(c),
                                       cabe.toUtf8().constData(), formato));
        larguras[c] = std::max(larguras[c], static_cast<int>(cabe.size()));
    };

    lxw_row_t linha = 0;
    if (!tabela.titulo.isEmpty())
        confere(
            worksheet_write_string(folha, linha++, 0, tabela.titulo.toUtf8().constData(), negrito));
    if (!tabela.periodo.isEmpty())
        confere(worksheet_write_string(folha, linha++, 0, tabela.periodo.toUtf8().constData(),
                                       nullptr));
    for (const QString& nota : tabela.notas)
        if (!nota.isEmpty())
            confere(worksheet_write_string(folha, linha++, 0, nota.toUtf8().constData(), nullptr));
    if (linha > 0)
        ++linha; // a blank row sets the header apart
    for (int c = 0; c < tabela.colunas.size(); ++c)
        texto(linha, c, tabela.colunas.at(c), negrito);
    worksheet_freeze_panes(folha, linha + 1, 0);
    ++linha;

    for (int r = 0; r < tabela.linhas; ++r, ++linha) {
        for (int c = 0; c < tabela.colunas.size(); ++c) {
            const QVariant v = tabela.valor(r, c);
            const auto coluna = static_cast<lxw_col_t>(c);
            switch (tipoDe(v)) {
            case Tipo::Vazio:
                break;
            case Tipo::Data: {
                const QDate d = dia(v);
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0.0};
                confere(worksheet_write_datetime(folha, linha, coluna, &dt, formatos.data));
                larguras[c] = std::max(larguras[c], 10);
                break;
            }
            case Tipo::DataHora: {
                const QDateTime d = dataHora(v);
                lxw_datetime dt{d.date().year(),   d.date().month(),
                                d.date().day(),    d.time().hour(),
                                d.time().minute(), static_cast<double>(d.time().second())};
                confere(worksheet_write_datetime(folha, linha, coluna, &dt, formatos.dataHora));
                larguras[c] = std::max(larguras[c], 19);
                break;
            }
            case Tipo::Inteiro:
            case Tipo::Real:
                confere(worksheet_write_number(folha, linha, coluna, v.toDouble(), nullptr));
                larguras[c] = std::max(larguras[c], static_cast<int>(v.toString().size()));
                break;
            case Tipo::Decimal: {
                const auto d = v.value<data::Decimal>();
                confere(worksheet_write_number(folha, linha, coluna, d.toDouble(),
                                               formatos.comCasas(d.scale)));
                larguras[c] = std::max(larguras[c], static_cast<int>(d.toString().size()));
                break;
            }
            case Tipo::Texto:
                texto(linha, c, v.toString(), nullptr);
                break;
            }
        }
    }
    for (int c = 0; c < tabela.colunas.size(); ++c)
        confere(worksheet_set_column(folha, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                     largura(larguras.at(c)), nullptr));
    return erro;
}

} // namespace

void gravaXlsx(const QList<TabelaPlanilha>& tabelas, const QString& arquivo) {
    platform::SaidaInteira saida(arquivo);
    const QByteArray temporario = QFile::encodeName(saida.caminhoTemporario());
    const QString pasta = QFileInfo(saida.caminhoTemporario()).absolutePath();
    // The library's own temporary files go beside the target, not to /tmp:
    // the target's disk is the one that must hold the sheet anyway.
    QByteArray pastaTemporaria = QFile::encodeName(pasta);
    lxw_workbook_options opcoes{};
    // Each row goes to disk as it is written: memory stays flat.
    opcoes.constant_memory = LXW_TRUE;
    opcoes.use_zip64 = LXW_TRUE;
    opcoes.tmpdir = pastaTemporaria.data();
    errno = 0;
    std::unique_ptr<lxw_workbook, FechaLivro> livro(
        workbook_new_opt(temporario.constData(), &opcoes));
    if (!livro)
        falha(arquivo, LXW_ERROR_MEMORY_MALLOC_FAILED, errno);

    const QByteArray titulo = tabelas.value(0).titulo.toUtf8();
    const QByteArray periodo = tabelas.value(0).periodo.toUtf8();
    QByteArray notas = tabelas.value(0).notas.join(QStringLiteral(" - ")).toUtf8();
    QByteArray empresa = "TORVENIX";
    lxw_doc_properties propriedades{};
    propriedades.title = const_cast<char*>(titulo.constData());
    propriedades.subject = const_cast<char*>(periodo.constData());
    if (!notas.isEmpty())
        propriedades.comments = notas.data();
    propriedades.company = empresa.data();
    lxw_error erro = workbook_set_properties(livro.get(), &propriedades);
    if (erro != LXW_NO_ERROR)
        falha(arquivo, erro, 0);

    Formatos formatos(livro.get(), arquivo);
    QStringList nomes;
    for (const TabelaPlanilha& tabela : tabelas) {
        int errnoDaFalha = 0;
        erro = escreveFolha(livro.get(), formatos, tabela, nomeUnico(tabela.folha, nomes),
                            errnoDaFalha);
        if (erro != LXW_NO_ERROR)
            falha(arquivo, erro, errnoDaFalha);
    }
    // Closing writes the file; it frees the workbook whatever happens.
    errno = 0;
    erro = workbook_close(livro.release());
    if (erro != LXW_NO_ERROR) {
        const QString cheio = discoCheio(pasta);
        falha(arquivo, erro, cheio.isEmpty() ? errno : ENOSPC);
    }
    if (!planilhaInteira(temporario)) {
        const QString cheio = discoCheio(pasta);
        falha(arquivo,
              cheio.isEmpty() ? QStringLiteral("a planilha gravada ficou incompleta") : cheio);
    }
    saida.commit();
}

} // namespace reports

#pragma once

#include "reports/renderedreport.h"

#include <QIODevice>
#include <QList>
#include <QSizeF>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace reports {

class PdfFont;

/// A PDF file written as its pages come, for reports: each page's text goes
/// out a line at a time (Qt's writer places every glyph on its own, which
/// made its pages cost several times more), in the WinAnsi encoding of the
/// pharmacy's data, with the report's TrueType fonts embedded as subsets cut by
/// HarfBuzz and a ToUnicode map, so copying and searching give the text back.
/// Only the finished pages' positions are kept, never the pages.
class PdfFile {
public:
    /// Whether a font has the TrueType outlines this writer embeds.
    static bool embeds(const QFont& font);

    /// `fonts` are the report's (PlacedItem::font indexes them); `pageMm`
    /// the paper. Throws ReportError when a font has no TrueType data.
    PdfFile(QIODevice& out, const QList<QFont>& fonts, QSizeF pageMm, const QString& title);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    void addPage(const RenderedPage& page);
    /// Writes the fonts, the page tree and the cross-reference table.
    void finish();
    /// Some text had a character WinAnsi lacks, written as '?'.
    bool lostCharacters() const { return m_lost; }

private:
    int newObject();
    void beginObject(int id);
    void write(const QByteArray& bytes);
    void writeStream(int id, const QByteArray& data, const QByteArray& extra = {});
    PdfFont& font(int index);

    QIODevice& m_out;
    QList<QFont> m_fonts;
    QSizeF m_pageMm;
    QString m_title;
    qint64 m_written = 0;
    bool m_lost = false;
    std::vector<qint64> m_offsets; ///< by object number - 1
    std::vector<int> m_pages;
    std::vector<std::unique_ptr<PdfFont>> m_faces;
    std::map<int, PdfFont*> m_byIndex;
    static constexpr int kCatalog = 1;
    static constexpr int kPageTree = 2;
    static constexpr int kInfo = 3;
};

} // namespace reports

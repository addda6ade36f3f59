/*
 * Builds the printed pages as HTML strings and turns such a string into a PDF file or a print
 * preview. results() and student() assemble a page from the same small helpers, taking points and
 * verdicts from Gradebook against the key in the Heading. The finished string goes to writePdf()
 * or preview(), which share one page layout and one print routine. Text is escaped where it is put
 * into a page, since row() and the subject of header() take ready HTML.
 */
#include "console/report.h"

#include "core/answers.h"

#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace Report {
namespace {

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString number(double value)
{
    return QLocale(QLocale::Italian).toString(value, 'f', value == int(value) ? 0 : 1);
}

// `subject` goes in as it is, because student() passes a name already set in bold: the caller
// escapes what it puts there.
QString header(const Heading &h, const QString &subject)
{
    // The test number is filled in first; the other three go in by one arg() call, so a %3 inside
    // a title stays as text.
    return QStringLiteral("<h2>Verifica %1 – %2</h2><p>%3<br>Stampato il %4</p>")
        .arg(h.test)
        .arg(esc(h.title), subject,
             QLocale(QLocale::Italian).toString(h.printed, QStringLiteral("d MMMM yyyy")));
}

const QString Table =
    QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");

// Cells are taken as HTML, so the caller escapes its text first. Tag and cell go in by one arg()
// call, which leaves a %1 inside an answer alone.
QString row(const QStringList &cells, const QString &tag = QStringLiteral("td"))
{
    QString r = QStringLiteral("<tr>");
    for (const QString &c : cells)
        r += QStringLiteral("<%1>%2</%1>").arg(tag, c);
    return r + QStringLiteral("</tr>");
}

// An attempt: what was stored, and each question against the key.
QString attempt(const ResultsTable::Result &r, const Gradebook::Key &key)
{
    QString html =
        QStringLiteral("<p>Consegnata il %1, computer %2: punteggio <b>%3</b> su 100</p>")
            .arg(r.date.toString(QStringLiteral("dd/MM/yyyy")), esc(r.computer), esc(r.score));
    const QList<Gradebook::Question> questions = Gradebook::score(key, r.answers, r.score);
    for (const Gradebook::Question &q : questions) {
        html += QStringLiteral("<h4>Domanda %1: %2 punti</h4>")
                    .arg(q.number)
                    .arg(Gradebook::pointsText(q));
        // No readable answers means no table; the stored string at the end of the attempt still
        // shows them.
        if (q.answers.isEmpty()) {
            html += QStringLiteral("<p>Le risposte registrate di questa domanda non si "
                                   "possono leggere: sono riportate sotto come sono.</p>");
            continue;
        }
        // Picks the headings, four either way to match the four cells of the rows below, and
        // decides on the note under the table.
        const bool places = q.derived;
        html +=
            Table +
            row(places
                    ? QStringList{QStringLiteral("Elenco"), QStringLiteral("Attributo selezionato"),
                                  QStringLiteral("Va in"), QStringLiteral("Giusta")}
                    : QStringList{QStringLiteral("Riga"), QStringLiteral("Risposta data"),
                                  QStringLiteral("Risposta giusta"), QStringLiteral("Giusta")},
                QStringLiteral("th"));
        for (qsizetype i = 0; i < q.answers.size(); ++i) {
            const Gradebook::Answer &a = q.answers[i];
            // An answer's own label wins; without one, the second of three is Elenco 2, and a
            // single answer is just Risposta.
            const QString label = !a.label.isEmpty()     ? a.label
                                  : q.answers.size() > 1 ? QStringLiteral("Elenco %1").arg(i + 1)
                                                         : QStringLiteral("Risposta");
            html += row({esc(label), a.chosen.isEmpty() ? QStringLiteral("—") : esc(a.chosen),
                         esc(a.right), verdictText(a.verdict)});
        }
        html += QStringLiteral("</table>");
        if (places)
            html += QStringLiteral("<p><i>%1</i></p>").arg(esc(Gradebook::attributesNote()));
    }
    html += QStringLiteral("<p>Risposte registrate:</p><pre>%1</pre>").arg(esc(r.answers));
    return html;
}

} // namespace

// ResultsPage::fill() uses this too, so the table on screen and the printed one take their points
// from the same call.
QList<Gradebook::Question> scored(const ClassResults::Line &line, const Gradebook::Key &key)
{
    return Gradebook::score(key, line.stored, line.score);
}

QString verdictText(Gradebook::Verdict verdict)
{
    switch (verdict) {
    case Gradebook::Verdict::Right:
        return QStringLiteral("sì");
    case Gradebook::Verdict::Wrong:
        return QStringLiteral("no");
    case Gradebook::Verdict::Empty:
        break;
    }
    return QStringLiteral("non data");
}

QString results(const Heading &heading, const QList<ClassResults::Line> &lines,
                const QList<ResultsTable::Earlier> &earlier)
{
    const ClassResults::Summary s = ClassResults::summary(lines);
    QString html = header(
        heading,
        QStringLiteral("Classe di %1 studenti: %2 consegnate").arg(s.classSize).arg(s.handedIn));
    if (s.scored > 0)
        html += QStringLiteral("<p>Media %1 · mediana %2 · massimo %3 · minimo %4</p>")
                    .arg(number(s.mean), number(s.median))
                    .arg(s.highest)
                    .arg(s.lowest);
    QStringList head = {QStringLiteral("Alunno"), QStringLiteral("Codice"), QStringLiteral("Data"),
                        QStringLiteral("Punteggio")};
    for (int q = 1; q <= int(heading.key.size()); ++q)
        head.append(QStringLiteral("D%1").arg(q));
    html += Table + row(head, QStringLiteral("th"));
    for (const ClassResults::Line &l : lines) {
        QStringList cells = {esc(l.inClass ? l.name : QStringLiteral("(non in classe)")),
                             QString::number(l.code)};
        if (!l.handedIn) {
            cells << QStringLiteral("non consegnata") << QString();
            // Empty cells keep the row as wide as the head: with five questions, four fixed cells
            // and five blanks.
            for (int q = 0; q < int(heading.key.size()); ++q)
                cells << QString();
        } else {
            cells << l.date.toString(QStringLiteral("dd/MM/yyyy")) << esc(l.score);
            for (const Gradebook::Question &q : scored(l, heading.key))
                cells << Gradebook::pointsText(q);
        }
        html += row(cells);
    }
    html += QStringLiteral("</table>");
    if (!earlier.isEmpty()) {
        html += QStringLiteral("<h3>Tentativi precedenti</h3>") + Table +
                row({QStringLiteral("Codice"), QStringLiteral("Tentativo"), QStringLiteral("Data"),
                     QStringLiteral("Punteggio")},
                    QStringLiteral("th"));
        for (const ResultsTable::Earlier &e : earlier)
            html +=
                row({QString::number(e.result.student), QString::number(e.attempt),
                     e.result.date.toString(QStringLiteral("dd/MM/yyyy")), esc(e.result.score)});
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("<p><i>%1</i></p>").arg(esc(Gradebook::attributesNote()));
    return html;
}

QString student(const Heading &heading, const ClassResults::Line &line,
                const QList<ResultsTable::Earlier> &earlier)
{
    const QString who = line.inClass ? line.name : QStringLiteral("codice %1").arg(line.code);
    QString html = header(
        heading, QStringLiteral("Studente: <b>%1</b> (codice %2)").arg(esc(who)).arg(line.code));
    if (line.handedIn) {
        html += QStringLiteral("<h3>Risultato registrato</h3>");
        // The line is repacked as a Result so that attempt() serves both it and the earlier ones;
        // the values go by position and must follow the order of Result's members.
        html +=
            attempt({line.code, line.date, line.score, line.computer, line.stored}, heading.key);
    } else {
        html += QStringLiteral("<p>Nessun risultato registrato per questa verifica.</p>");
    }
    // `earlier` may hold other students' attempts too, so those are skipped; walking it backwards
    // puts the last entries of the list first.
    for (auto e = earlier.crbegin(); e != earlier.crend(); ++e) {
        if (e->result.student != line.code)
            continue;
        // The moment of the grant is kept as ISO text and parsed here, to be printed day first
        // with hour and minutes.
        html += QStringLiteral("<h3>Tentativo precedente %1 (nuovo tentativo concesso il %2)</h3>")
                    .arg(e->attempt)
                    .arg(QDateTime::fromString(e->reopened, Qt::ISODate)
                             .toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        html += attempt(e->result, heading.key);
    }
    return html;
}

namespace {
// File and preview start from the same page: A4 less 15 mm on each side leaves 180 by 267 mm for
// the text.
void layOut(QPrinter &printer)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
}

void print(const QString &html, QPrinter *printer)
{
    QTextDocument document;
    document.setHtml(html);
    document.print(printer);
}
} // namespace

bool writePdf(const QString &html, const QString &path, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    layOut(printer);
    print(html, &printer);
    // print() returns nothing, so the outcome is read from the disk: a missing or empty file gives
    // false, with the path in `error` if the caller passed one.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere %1").arg(path);
        return false;
    }
    return true;
}

void preview(QWidget *parent, const QString &html, const QString &title)
{
    QPrinter printer(QPrinter::HighResolution);
    layOut(printer);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // The dialog asks for the pages again whenever it has to draw or print them. Capturing `html`
    // by reference holds because exec() returns only after the dialog is closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&html](QPrinter *p) { print(html, p); });
    dialog.exec();
}

} // namespace Report

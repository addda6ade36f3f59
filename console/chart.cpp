/*
 * Draws a class's results as two bar charts, one above the other: the share of fully right answers
 * for each question, and the number of students in each score bin. setChart() stores the data,
 * puts the same values in words for the tooltip and screen readers, and asks for a repaint.
 * paintEvent() then turns the stored chart into parallel lists of values, labels and texts, and
 * bars() draws both charts from such lists. A question without a share is kept apart from one at
 * 0% all the way through.
 */
#include "console/chart.h"

#include "teacher/answerkey.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
const QColor Right(58, 143, 75);
const QColor Scores(46, 94, 140);
const QColor Axis(90, 90, 90);

// Bars over labels in `area`: each value on the scale 0..top, its text above it.
void bars(QPainter &p, const QRect &area, const QList<double> &values, double top,
          const QStringList &labels, const QStringList &texts, const QColor &colour,
          const QList<int> &emptySlots = {})
{
    // The labels set the number of bars; the other lists are read by the same index. One text line
    // plus 4 pixels is kept free above the plot for the values and below it for the labels.
    const QFontMetrics fm = p.fontMetrics();
    const int labelHeight = fm.height() + 4;
    const QRect plot = area.adjusted(0, fm.height() + 4, 0, -labelHeight);
    const int count = int(labels.size());
    const double slot = double(plot.width()) / count;
    p.setPen(Axis);
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    for (int i = 0; i < count; ++i) {
        // Worked out from i and not by adding slots up, so rounding does not pile up: three slots
        // in 100 pixels start at 0, 33 and 67.
        const int left = plot.left() + int(std::lround(i * slot));
        // A bar takes 70% of its slot, centred, and never less than 4 pixels. In a plot 480 wide
        // with 10 bars the slot is 48, the bar 33 and the gap at its left 7.
        const int width = std::max(4, int(slot * 0.7));
        const int x = left + int((slot - width) / 2);
        const QRect label(left, plot.bottom() + 2, int(slot), labelHeight);
        p.setPen(Axis);
        p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, labels[i]);
        // A dashed frame with a dash in it, two thirds of the plot high, tells "no value" from a
        // bar of height zero. The value and text given for this index are not drawn.
        if (emptySlots.contains(i)) {
            QPen dashed(Axis, 1, Qt::DashLine);
            p.setPen(dashed);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(x, plot.top() + plot.height() / 3, width, plot.height() * 2 / 3));
            p.drawText(
                QRect(left, plot.top() + plot.height() / 3, int(slot), plot.height() * 2 / 3),
                Qt::AlignCenter, QStringLiteral("—"));
            continue;
        }
        // A list shorter than the labels counts as zeros, and texts.value() below gives an empty
        // text past the end.
        const double value = i < values.size() ? values[i] : 0;
        // A top of 0, as when every score bin is empty, would divide by zero; the bars then have
        // no height. Otherwise 75 on a scale to 100 in a plot 200 high gives 150.
        const int height = top > 0 ? int(std::lround(plot.height() * value / top)) : 0;
        const QRect bar(x, plot.bottom() - height, width, height);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(bar);
        p.setPen(Qt::black);
        // Wider than the slot by 8 pixels on each side, since drawText() clips to its rectangle
        // and a text such as "100%" may not fit a narrow slot.
        p.drawText(QRect(left - 8, bar.top() - fm.height() - 2, int(slot) + 16, fm.height()),
                   Qt::AlignHCenter | Qt::AlignBottom, texts.value(i));
    }
}
} // namespace

ResultsChart::ResultsChart(QWidget *parent) : QWidget(parent)
{
    // Without this the white set in the palette below would not be painted behind the chart.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAccessibleName(QStringLiteral("Grafico dei risultati"));
}

void ResultsChart::setChart(const ClassResults::Chart &chart)
{
    m_chart = chart;
    // What the bars show, for a screen reader and as the tooltip.
    const QString values = valuesText(chart);
    setAccessibleDescription(values);
    setToolTip(values);
    // Only queues a repaint; the drawing happens later, from m_chart.
    update();
}

QString ResultsChart::valuesText(const ClassResults::Chart &chart)
{
    // Without results the shares and bins are not read at all.
    if (chart.results == 0)
        return QStringLiteral("Ancora nessun risultato.");
    QStringList parts;
    QStringList questions;
    for (qsizetype q = 0; q < chart.fullyRight.size(); ++q)
        questions << (chart.fullyRight[q] ? QStringLiteral("domanda %1 %2%")
                                                .arg(q + 1)
                                                .arg(std::lround(*chart.fullyRight[q] * 100))
                                          : QStringLiteral("domanda %1 senza valore").arg(q + 1));
    parts << QStringLiteral("Domande tutte giuste su %1 consegnate:").arg(chart.results)
          << questions.join(QStringLiteral("; ")) + u'.' << QStringLiteral("Punteggi:");
    QStringList bins;
    // Each bin spans ten points, but the last also takes 100: of ten bins, the fourth reads "da 30
    // a 39" and the tenth "da 90 a 100".
    for (qsizetype i = 0; i < chart.scores.size(); ++i)
        bins << QStringLiteral("da %1 a %2: %3")
                    .arg(i * 10)
                    .arg(i == chart.scores.size() - 1 ? 100 : i * 10 + 9)
                    .arg(chart.scores[i]);
    return parts.join(u' ') + u' ' + bins.join(QStringLiteral("; ")) + u'.';
}

void ResultsChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect all = rect().adjusted(12, 8, -12, -8);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(font());
    const int line = fm.height();

    // The questions.
    const int reasonLines = 3;
    // The questions get 11/20 of the height, the scores what remains: of 504 pixels, 277 go to the
    // upper part.
    const QRect upper(all.left(), all.top(), all.width(), all.height() * 11 / 20);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(
        QRect(upper.left(), upper.top(), upper.width(), line), Qt::AlignLeft,
        m_chart.results > 0
            ? QStringLiteral("Domande tutte giuste (%) su %1 consegnate").arg(m_chart.results)
            : QStringLiteral("Domande tutte giuste (%)"));
    p.setFont(font());
    QList<double> shares;
    QStringList labels;
    QStringList texts;
    QList<int> empty;
    for (qsizetype q = 0; q < m_chart.fullyRight.size(); ++q) {
        const std::optional<double> share = m_chart.fullyRight[q];
        // A missing share enters the list as 0 only to keep the indexes aligned; its place in
        // `empty` is what makes bars() draw the frame.
        shares.append(share.value_or(0) * 100);
        labels.append(QStringLiteral("D%1").arg(q + 1));
        texts.append(share ? QStringLiteral("%1%").arg(std::lround(*share * 100)) : QString());
        if (!share)
            empty.append(int(q));
    }
    if (m_chart.results == 0) {
        p.drawText(upper.adjusted(0, line, 0, -line * reasonLines), Qt::AlignCenter,
                   QStringLiteral("Ancora nessun risultato"));
    } else {
        bars(p, upper.adjusted(0, line + 4, 0, -line * reasonLines - 4), shares, 100, labels, texts,
             Right, empty);
    }
    // The three lines at the foot of the upper part are kept free in both cases above, so the
    // reason does not run into the bars.
    p.setPen(Axis);
    p.drawText(
        QRect(upper.left(), upper.bottom() - line * reasonLines, upper.width(), line * reasonLines),
        Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
        AnswerKey::noBarReason(m_chart.withoutBar));

    // The scores.
    const QRect lower(all.left(), upper.bottom() + line, all.width(),
                      all.bottom() - upper.bottom() - line);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRect(lower.left(), lower.top(), lower.width(), line), Qt::AlignLeft,
               QStringLiteral("Punteggi: studenti per fascia di dieci punti"));
    p.setFont(font());
    QList<double> counts;
    labels.clear();
    QStringList numbers;
    int most = 0;
    for (int i = 0; i < m_chart.scores.size(); ++i) {
        counts.append(m_chart.scores[i]);
        // The fullest bin sets the scale and fills the plot: with counts 1, 4 and 2 the bars take
        // a quarter, the whole and half of the height.
        most = std::max(most, m_chart.scores[i]);
        labels.append(QString::number(i * 10));
        numbers.append(m_chart.scores[i] > 0 ? QString::number(m_chart.scores[i]) : QString());
    }
    // With no bins there are no slots to divide the width into.
    if (!labels.isEmpty())
        bars(p, lower.adjusted(0, line + 4, 0, 0), counts, most, labels, numbers, Scores);
}

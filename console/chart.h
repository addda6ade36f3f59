#pragma once

#include "teacher/classresults.h"

#include <QWidget>

// What the class got right, drawn: for each question the share of the
// results with every answer right (the moving kind's place left empty, with
// the reason), and the scores in ten bins.
class ResultsChart : public QWidget
{
    Q_OBJECT
public:
    explicit ResultsChart(QWidget *parent = nullptr);

    void setChart(const ClassResults::Chart &chart);
    const ClassResults::Chart &chart() const { return m_chart; }
    // The chart's values in words, as a screen reader reads them.
    static QString valuesText(const ClassResults::Chart &chart);

    QSize sizeHint() const override { return {380, 520}; }
    QSize minimumSizeHint() const override { return {300, 400}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ClassResults::Chart m_chart;
};

#pragma once

#include "console/report.h"

#include <QDialog>

class QTextBrowser;

// One student's result against the key, with their earlier attempts: to
// read, to print, to keep as PDF.
class StudentDetail : public QDialog
{
    Q_OBJECT
public:
    StudentDetail(const Report::Heading &heading, const ClassResults::Line &line,
                  const QList<ResultsTable::Earlier> &earlier, QWidget *parent = nullptr);

    const QString &html() const { return m_html; }
    QTextBrowser *text() const { return m_text; }
    bool savePdf(const QString &path);

private:
    QString m_html;
    QString m_name;
    QTextBrowser *m_text;
};

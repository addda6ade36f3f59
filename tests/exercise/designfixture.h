/*
 * Builds valid question designs, and the packs that hold them, for tests of the exercise loader. A
 * case gives design() a piece of XML to insert, wraps the bytes with pack() and passes that to
 * Exercise::load. With nothing inserted the design loads without a fault, so what is reported
 * comes from the case. Tests name lines of this text by number, which makes its line breaks part
 * of what they rely on.
 */
#pragma once

#include "exercise/pack.h"

#include <QString>

// A small design of one group of options, one element a line, with a line
// ("<!--HERE-->", line 12) where a case puts what it breaks it with.
namespace DesignFixture {

inline constexpr int HereLine = 12;

inline QByteArray design(const QString &here = {},
                         const QString &request = QStringLiteral("Quanti?"))
{
    QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<ui version=\"4.0\">\n"
                       " <class>frmDomanda1</class>\n"
                       " <widget class=\"QWidget\" name=\"frmDomanda1\">\n"
                       "  <property name=\"windowTitle\"><string>Domanda 1/1</string></property>\n"
                       "  <widget class=\"QLabel\" name=\"lblRichiesta\"><property "
                       "name=\"text\"><string>%1</string></property></widget>\n"
                       "  <widget class=\"QLabel\" name=\"lblPeso\"><property "
                       "name=\"text\"><string>Peso domanda</string></property></widget>\n"
                       "  <widget class=\"QLabel\" name=\"lblESITO\"><property "
                       "name=\"text\"><string>0</string></property></widget>\n"
                       "  <widget class=\"QLabel\" name=\"lblPenalita\"><property "
                       "name=\"text\"><string> </string></property></widget>\n"
                       "  <widget class=\"QPushButton\" name=\"cmdOK\"><property "
                       "name=\"text\"><string>OK</string></property></widget>\n"
                       "  <widget class=\"QRadioButton\" name=\"Option1_0\"><property "
                       "name=\"text\"><string>2</string></property><property name=\"Tag\" "
                       "stdset=\"0\"><string>2</string></property></widget>\n"
                       "<!--HERE-->\n"
                       "  <widget class=\"QRadioButton\" name=\"Option2_0\"><property "
                       "name=\"text\"><string>3</string></property></widget>\n"
                       " </widget>\n"
                       " <connections/>\n"
                       "</ui>\n")
            .arg(request);
    text.replace(QStringLiteral("<!--HERE-->"), here);
    return text.toUtf8();
}

inline QByteArray png()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(16, '\0');
}

inline Exercise::Pack pack(const QList<QByteArray> &designs)
{
    Exercise::Pack p;
    p.code = QStringLiteral("313");
    for (qsizetype i = 0; i < designs.size(); ++i) {
        const QString name = QStringLiteral("domanda%1.ui").arg(i + 1);
        p.designs.append(name);
        p.files.insert(name, designs[i]);
    }
    // A proper PNG signature, a bitmap, and a PNG name over JPEG opening bytes. A design that
    // refers to none of them still loads, so they raise no fault by themselves.
    p.files.insert(QStringLiteral("schema.png"), png());
    p.files.insert(QStringLiteral("foto.bmp"), QByteArray("BM") + QByteArray(30, '\0'));
    p.files.insert(QStringLiteral("finta.png"),
                   QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(30, '\0'));
    return p;
}

} // namespace DesignFixture

#pragma once

#include "app/module1.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "register/location.h"
#include "windows/panel/frmvalutazione.h"

#include <QDir>
#include <QLabel>

// The end of a run as the login and the scoring leave it: the student's name,
// code and computer on the panel, the panel at 2800, the score and answers set,
// the register in use; and every message box recorded, answered from a list.
struct StorageRun
{
    StorageRun(const QString &name, const QString &code,
               const QString &computer = QStringLiteral("7"))
    {
        auto &p = panel();
        label("lblNomeALunno")->setText(name);
        label("lblCodiceALunno")->setText(code);
        label("LblNumeroCOmputer")->setText(computer);
        p.setOuterHeight(2800);
        Module1::PunteggioFinale = 57;
        Module1::StringaSoluzione =
            QStringLiteral("QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? §4§ - 2.…");
        Module1::StringaConnessione = Registro::primaryDataSource();
        Module1::CodiceVerifica = QStringLiteral("312");
        MessageBox::setObserver([this](const MessageBox::Shown &box) {
            shown << box;
            if (onBox)
                onBox(box);
        });
    }
    void answer(const QList<MessageBox::Answer> &answers) { MessageBox::presetAnswers(answers); }

    static frmValutazione &panel() { return Forms::get<frmValutazione>(); }
    static QLabel *label(const char *name)
    {
        return panel().control<QLabel>(QString::fromLatin1(name));
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &box : shown)
            t << box.text;
        return t;
    }

    QList<MessageBox::Shown> shown;
    std::function<void(const MessageBox::Shown &)> onBox;
};

#include "app/module1.h"

#include "app/localrecord.h"
#include "app/registerretry.h"
#include "core/clock.h"
#include "core/failure.h"
#include "core/runtimeerrors.h"
#include "core/steps.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "register/registro.h"
#include "windows/panel/frmvalutazione.h"

#include <QFile>
#include <QLabel>

namespace Module1 {
namespace {
const QString LocalFile = QStringLiteral("VerificheCasa.txt");

QString spacesTrimmed(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

Failure notOpen()
{
    return Failure(RuntimeError::BadFileNameOrNumber,
                   QStringLiteral("Nome o numero di file non valido"));
}

Failure fileFailure(quint32 code, const QString &what, const QFile &file)
{
    return Failure(code, what + QStringLiteral(" «") + LocalFile + QStringLiteral("»: ") +
                             file.errorString());
}
} // namespace

// The result goes first to the computer's own file, then, but for the guest,
// into the register. After a failure shown to the student the next step runs,
// so that one failure does not cost the other copy.
void registraRisultato()
{
    auto &panel = Forms::get<frmValutazione>();
    auto label = [&](const char *name) { return panel.control<QLabel>(QString::fromLatin1(name)); };
    QString name, when, score, title;
    QFile file(LocalFile);
    qint64 record = 0;
    Registro::Connection cn;
    QVariantList row;
    bool stored = false;

    const auto step = [&](int n) -> Steps::Flow {
        switch (n) {
        case 1:
            name = label("lblNomeALunno")->text();
            break;
        case 2:
            when = LocalRecord::dateTimeField(Clock::now());
            break;
        case 3:
            score = QString::number(PunteggioFinale);
            break;
        case 4:
            title = panel.windowTitle();
            break;
        case 5:
            if (!file.open(QIODevice::ReadWrite))
                throw fileFailure(RuntimeError::PathFileAccessError,
                                  QStringLiteral("Impossibile aprire il file"), file);
            break;
        case 6:
            if (!file.isOpen())
                throw notOpen();
            record = LocalRecord::nextRecord(file.size());
            break;
        case 7: {
            if (!file.isOpen())
                throw notOpen();
            const QByteArray bytes = LocalRecord::layout(name, title, when, score);
            if (!file.seek(record * LocalRecord::Size) || file.write(bytes) != bytes.size() ||
                !file.flush())
                throw fileFailure(RuntimeError::DeviceIoError,
                                  QStringLiteral("Errore di scrittura nel file"), file);
            break;
        }
        case 8:
            file.close();
            break;
        case 9:
            if (spacesTrimmed(name) == QLatin1String("ospite")) {
                label("lblDatiMemorizzati")
                    ->setText(QStringLiteral("I DATI NON VERRANNO REGISTRATI PERCHE' SEI OSPITE"));
                return Steps::Stop;
            }
            break;
        case 10:
            cn.open(Registro::provider() + StringaConnessione, {}, {});
            break;
        case 11:
            row = {Registro::toLong(label("lblCodiceALunno")->text()),
                   Registro::toLong(CodiceVerifica),
                   Clock::now().date(),
                   int(PunteggioFinale),
                   label("LblNumeroCOmputer")->text(),
                   StringaSoluzione};
            break;
        case 12:
            cn.execute(QStringLiteral("INSERT INTO Valutazioni (IdALunno, IdVerifica, Data, "
                                      "Punteggio, NumComputer, Soluzione) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       row);
            stored = true;
            break;
        case 13:
            // Success is told only of a row that is in the register.
            if (!stored)
                return Steps::goTo(16);
            panel.setOuterHeight(4400);
            break;
        case 14:
            label("LblNumeroGiusti")->setVisible(true);
            break;
        case 15:
            label("lblDatiMemorizzati")->setText(QStringLiteral("MEMORIZZAZIONE DATI COMPLETATA"));
            break;
        case 16:
            cn.close();
            break;
        }
        return Steps::Next;
    };

    const auto onFailure = [&](int n, const Failure &failure) -> Steps::Flow {
        if (Registro::isKeyRefusal(failure)) {
            label("lblDatiMemorizzati")
                ->setText(QStringLiteral(
                    "I DATI NON VERRANNO REGISTRATI PERCHE' AVEVI GIA' EFFETTUATO LA PROVA!"));
            cn.close();
            return Steps::Stop;
        }
        if (n == 10 && failure.code() == Registro::ErroreGenerale) {
            // The register cannot be reached: the student may try again
            // rather than lose the result.
            if (askToRetry())
                return Steps::Retry;
            MessageBox::show(failure.description());
            return Steps::Stop;
        }
        MessageBox::show(failure.description());
        return Steps::Next;
    };

    Steps::run(16, step, onFailure);
}

} // namespace Module1

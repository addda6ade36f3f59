#include "app/module1.h"

#include "app/localrecord.h"
#include "app/registerretry.h"
#include "core/clock.h"
#include "core/failure.h"
#include "core/logging.h"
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

Failure fileFailure(quint32 code, const QString &what, const QFile &file)
{
    return Failure(code, what + QStringLiteral(" «") + LocalFile + QStringLiteral("»: ") +
                             file.errorString());
}
} // namespace

// The result goes first to the computer's own file, then, but for the guest,
// into the register. The steps are numbered: after a failure shown to the
// student the next one runs, so that one failure does not cost the other copy.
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

    for (int step = 1; step <= 16; ++step) {
        try {
            switch (step) {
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
                    throw fileFailure(75, QStringLiteral("Impossibile aprire il file"), file);
                break;
            case 6:
                if (!file.isOpen())
                    throw Failure(52, QStringLiteral("Nome o numero di file non valido"));
                record = LocalRecord::nextRecord(file.size());
                break;
            case 7: {
                if (!file.isOpen())
                    throw Failure(52, QStringLiteral("Nome o numero di file non valido"));
                const QByteArray bytes = LocalRecord::layout(name, title, when, score);
                if (!file.seek(record * LocalRecord::Size) || file.write(bytes) != bytes.size() ||
                    !file.flush())
                    throw fileFailure(57, QStringLiteral("Errore di scrittura nel file"), file);
                break;
            }
            case 8:
                file.close();
                qCInfo(lcStorage).noquote()
                    << QStringLiteral("scheda %1 scritta in %2").arg(record + 1).arg(LocalFile);
                break;
            case 9:
                if (spacesTrimmed(name) == QLatin1String("ospite")) {
                    qCInfo(lcStorage) << "ospite: nulla va nel registro";
                    label("lblDatiMemorizzati")
                        ->setText(
                            QStringLiteral("I DATI NON VERRANNO REGISTRATI PERCHE' SEI OSPITE"));
                    return;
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
                qCInfo(lcStorage).noquote()
                    << QStringLiteral("risultato memorizzato: alunno %1, verifica %2, punteggio "
                                      "%3, in %4")
                           .arg(row[0].toString(), CodiceVerifica, score, cn.file());
                break;
            case 13:
                // Success is told only of a row that is in the register.
                if (!stored)
                    step = 15;
                else
                    panel.setOuterHeight(4400);
                break;
            case 14:
                label("LblNumeroGiusti")->setVisible(true);
                break;
            case 15:
                label("lblDatiMemorizzati")
                    ->setText(QStringLiteral("MEMORIZZAZIONE DATI COMPLETATA"));
                break;
            case 16:
                cn.close();
                break;
            }
        } catch (const Failure &failure) {
            if (Registro::isKeyRefusal(failure)) {
                qCInfo(lcStorage) << "risultato non memorizzato: la verifica era già nel registro "
                                     "(esercitazione)";
                label("lblDatiMemorizzati")
                    ->setText(QStringLiteral(
                        "I DATI NON VERRANNO REGISTRATI PERCHE' AVEVI GIA' EFFETTUATO LA PROVA!"));
                cn.close();
                return;
            }
            if (step == 10 && failure.code() == Registro::ErroreGenerale) {
                // The register cannot be reached: the student may try again
                // rather than lose the result.
                if (askToRetry()) {
                    --step;
                    continue;
                }
                MessageBox::show(failure.description());
                return;
            }
            qCWarning(lcStorage).noquote()
                << QStringLiteral("passo %1 non riuscito: %2").arg(step).arg(failure.description());
            MessageBox::show(failure.description());
        }
    }
}

} // namespace Module1

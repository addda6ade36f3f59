#include "app/module1.h"

#include "app/localrecord.h"
#include "app/registerretry.h"
#include "core/clock.h"
#include "core/failure.h"
#include "core/logging.h"
#include "core/runtimeerrors.h"
#include "core/steps.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "register/pendingqueue.h"
#include "register/registro.h"
#include "register/transient.h"
#include "windows/panel/frmvalutazione.h"

#include <QFile>
#include <QLabel>

namespace Module1 {
namespace {
const QString LocalFile = QStringLiteral("VerificheCasa.txt");
const QString Kept =
    QStringLiteral("I DATI RESTANO SU QUESTO COMPUTER: VERRANNO REGISTRATI AL PROSSIMO AVVIO");
const QString NotStored = QStringLiteral("I DATI NON SONO STATI REGISTRATI");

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
// into the register. A failure of the local file is shown and the next step
// runs, so that it does not cost the register's copy; a row the register
// cannot take, but for the key's refusal, waits in the computer's queue.
void registraRisultato()
{
    auto &panel = Forms::get<frmValutazione>();
    auto label = [&](const char *name) { return panel.control<QLabel>(QString::fromLatin1(name)); };
    QString name, when, score, title;
    QFile file(LocalFile);
    qint64 record = 0;
    Registro::Connection cn;
    Pending::Result row;
    bool stored = false;
    auto result = [&] {
        return Pending::Result{Registro::toLong(label("lblCodiceALunno")->text()),
                               testCode(),
                               Clock::now().date(),
                               int(PunteggioFinale),
                               label("LblNumeroCOmputer")->text(),
                               StringaSoluzione,
                               name};
    };
    // What the register could not take waits on this computer for the next
    // start, for the same register; what it refused for good is set aside
    // with the reason, for the teacher.
    auto keep = [&](const Failure *refusal) {
        cn.close();
        Program::setExitCode(Program::ExitCode::NotStored);
        try {
            Pending::Queue queue(Pending::Queue::defaultFolder());
            const QString keptFor = Pending::registerOf(StringaConnessione);
            if (refusal) {
                queue.setAside(result(), keptFor, refusal->description());
                qCWarning(lcStorage).noquote()
                    << QStringLiteral("risultato rifiutato dal registro, messo da parte in %1")
                           .arg(queue.file());
                label("lblDatiMemorizzati")->setText(NotStored);
            } else {
                queue.add(result(), keptFor);
                qCInfo(lcStorage).noquote()
                    << QStringLiteral("risultato conservato in %1, per il prossimo avvio")
                           .arg(queue.file());
                label("lblDatiMemorizzati")->setText(Kept);
            }
        } catch (const Failure &failure) {
            qCWarning(lcStorage).noquote()
                << QStringLiteral("risultato non conservato: %1").arg(failure.description());
            MessageBox::show(failure.description());
            label("lblDatiMemorizzati")->setText(NotStored);
        }
        return Steps::Stop;
    };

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
            qCInfo(lcStorage).noquote()
                << QStringLiteral("scheda %1 scritta in %2").arg(record + 1).arg(LocalFile);
            break;
        case 9:
            if (spacesTrimmed(name) == QLatin1String("ospite")) {
                qCInfo(lcStorage) << "ospite: nulla va nel registro";
                label("lblDatiMemorizzati")
                    ->setText(QStringLiteral("I DATI NON VERRANNO REGISTRATI PERCHE' SEI OSPITE"));
                return Steps::Stop;
            }
            break;
        case 10:
            cn.open(Registro::provider() + StringaConnessione, {}, {});
            break;
        case 11:
            row = result();
            break;
        case 12:
            Pending::insert(cn, row);
            stored = true;
            qCInfo(lcStorage).noquote()
                << QStringLiteral("risultato memorizzato: alunno %1, verifica %2, punteggio "
                                  "%3, in %4")
                       .arg(row.student)
                       .arg(CodiceVerifica, score, cn.file());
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
            qCInfo(lcStorage) << "risultato non memorizzato: la verifica era già nel registro "
                                 "(esercitazione)";
            label("lblDatiMemorizzati")
                ->setText(QStringLiteral(
                    "I DATI NON VERRANNO REGISTRATI PERCHE' AVEVI GIA' EFFETTUATO LA PROVA!"));
            cn.close();
            return Steps::Stop;
        }
        qCWarning(lcStorage).noquote()
            << QStringLiteral("passo %1 non riuscito: %2").arg(n).arg(failure.description());
        const bool registerStep = n >= 10 && n <= 12;
        // Busy, away or cut off: the student may try again, from a clean
        // connection, rather than leave the result behind.
        if (registerStep && Registro::isTransientForWriting(failure)) {
            cn.close();
            if (askToRetry())
                return Steps::goTo(10);
        }
        MessageBox::show(failure.description());
        if (!registerStep)
            return Steps::Next;
        return keep(Registro::isRefusedForGood(failure) ? &failure : nullptr);
    };

    Steps::run(16, step, onFailure);
}

} // namespace Module1

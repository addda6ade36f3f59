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
#include "register/storedresult.h"
#include "register/transient.h"
#include "windows/panel/frmvalutazione.h"

#include <QFile>
#include <QLabel>

#include <functional>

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

// The steps of the storage, by the numbers of its one list: the local record
// first, then the register.
enum class Storage {
    NameField = 1,
    DateField,
    ScoreField,
    TitleField,
    OpenLocalFile,
    RecordNumber,
    WriteRecord,
    CloseLocalFile,
    Guest,
    OpenRegister,
    PrepareRow,
    InsertRow,
    PanelHeight,
    ShowCount,
    TellStored,
    CloseRegister,
};

QLabel *label(frmValutazione &panel, const char *name)
{
    return panel.control<QLabel>(QString::fromLatin1(name));
}

// The record in the computer's own file, for every student. A failure is
// shown and the next step runs, so that it does not cost the register's copy.
// Returns the name field.
QString writeLocalRecord(frmValutazione &panel)
{
    QString name, when, score, title;
    QFile file(LocalFile);
    qint64 record = 0;
    const auto step = [&](Storage n) -> Steps::Flow {
        switch (n) {
        case Storage::NameField:
            name = label(panel, "lblNomeALunno")->text();
            break;
        case Storage::DateField:
            when = LocalRecord::dateTimeField(Clock::now());
            break;
        case Storage::ScoreField:
            score = QString::number(PunteggioFinale);
            break;
        case Storage::TitleField:
            title = panel.windowTitle();
            break;
        case Storage::OpenLocalFile:
            if (!file.open(QIODevice::ReadWrite))
                throw fileFailure(RuntimeError::PathFileAccessError,
                                  QStringLiteral("Impossibile aprire il file"), file);
            break;
        case Storage::RecordNumber:
            if (!file.isOpen())
                throw notOpen();
            record = LocalRecord::nextRecord(file.size());
            break;
        case Storage::WriteRecord: {
            if (!file.isOpen())
                throw notOpen();
            const QByteArray bytes = LocalRecord::layout(name, title, when, score);
            if (!file.seek(record * LocalRecord::Size) || file.write(bytes) != bytes.size() ||
                !file.flush())
                throw fileFailure(RuntimeError::DeviceIoError,
                                  QStringLiteral("Errore di scrittura nel file"), file);
            break;
        }
        case Storage::CloseLocalFile:
            file.close();
            qCInfo(lcStorage).noquote()
                << QStringLiteral("scheda %1 scritta in %2").arg(record + 1).arg(LocalFile);
            break;
        default:
            break;
        }
        return Steps::Next;
    };
    const auto onFailure = [](Storage n, const Failure &failure) -> Steps::Flow {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("passo %1 non riuscito: %2").arg(int(n)).arg(failure.description());
        MessageBox::show(failure.description());
        return Steps::Next;
    };
    Steps::run<Storage>(Storage::NameField, Storage::CloseLocalFile, step, onFailure);
    return name;
}

// What the register could not take waits on this computer for the next
// start, for the same register; what it refused for good is set aside with
// the reason, for the teacher. `refusal` is the register's, or none; a result
// that cannot be read from the panel is told as one that cannot be kept.
void keepResult(frmValutazione &panel, const std::function<Pending::Result()> &result,
                const Failure *refusal)
{
    Program::setExitCode(Program::ExitCode::NotStored);
    try {
        Pending::Queue queue(Pending::Queue::defaultFolder());
        const QString keptFor = Pending::registerOf(StringaConnessione);
        if (refusal) {
            queue.setAside(result(), keptFor, refusal->description());
            qCWarning(lcStorage).noquote()
                << QStringLiteral("risultato rifiutato dal registro, messo da parte in %1")
                       .arg(queue.file());
            label(panel, "lblDatiMemorizzati")->setText(NotStored);
        } else {
            queue.add(result(), keptFor);
            qCInfo(lcStorage).noquote()
                << QStringLiteral("risultato conservato in %1, per il prossimo avvio")
                       .arg(queue.file());
            label(panel, "lblDatiMemorizzati")->setText(Kept);
        }
    } catch (const Failure &failure) {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("risultato non conservato: %1").arg(failure.description());
        MessageBox::show(failure.description());
        label(panel, "lblDatiMemorizzati")->setText(NotStored);
    }
}

// The row in the register, but for the guest. A register busy or away is
// asked about; a row it cannot take, but for the key's refusal, is kept.
void storeInRegister(frmValutazione &panel, const QString &name)
{
    Registro::Connection cn;
    Pending::Result row;
    bool stored = false;
    // The insert failed in a way that may have stored it all the same: a
    // connection cut before its reply.
    bool cutOff = false;
    auto result = [&] {
        return Pending::Result{Registro::toLong(label(panel, "lblCodiceALunno")->text()),
                               testCode(),
                               Clock::now().date(),
                               int(PunteggioFinale),
                               label(panel, "LblNumeroCOmputer")->text(),
                               StringaSoluzione,
                               name};
    };

    const auto step = [&](Storage n) -> Steps::Flow {
        switch (n) {
        case Storage::Guest:
            if (spacesTrimmed(name) == QLatin1String("ospite")) {
                qCInfo(lcStorage) << "ospite: nulla va nel registro";
                label(panel, "lblDatiMemorizzati")
                    ->setText(QStringLiteral("I DATI NON VERRANNO REGISTRATI PERCHE' SEI OSPITE"));
                return Steps::Stop;
            }
            break;
        case Storage::OpenRegister:
            cn.open(Registro::provider() + StringaConnessione, {}, {});
            break;
        case Storage::PrepareRow:
            // A retry sends the row that may already be there, not one of a
            // later date.
            if (!cutOff)
                row = result();
            break;
        case Storage::InsertRow:
            Pending::insert(cn, row);
            stored = true;
            qCInfo(lcStorage).noquote()
                << QStringLiteral("risultato memorizzato: alunno %1, verifica %2, punteggio "
                                  "%3, in %4")
                       .arg(row.student)
                       .arg(CodiceVerifica, QString::number(PunteggioFinale), cn.file());
            break;
        case Storage::PanelHeight:
            // Success is told only of a row that is in the register.
            if (!stored)
                return Steps::goTo(Storage::CloseRegister);
            panel.setOuterHeight(4400);
            break;
        case Storage::ShowCount:
            label(panel, "LblNumeroGiusti")->setVisible(true);
            break;
        case Storage::TellStored:
            label(panel, "lblDatiMemorizzati")
                ->setText(QStringLiteral("MEMORIZZAZIONE DATI COMPLETATA"));
            break;
        case Storage::CloseRegister:
            cn.close();
            break;
        default:
            break;
        }
        return Steps::Next;
    };

    const auto onFailure = [&](Storage n, const Failure &failure) -> Steps::Flow {
        if (Registro::isKeyRefusal(failure) && cutOff) {
            // The key may be refusing the row the lost reply was about.
            try {
                if (Pending::isStored(cn, row)) {
                    stored = true;
                    qCInfo(lcStorage).noquote()
                        << QStringLiteral("risultato memorizzato: alunno %1, verifica %2, la "
                                          "risposta del registro era andata persa")
                               .arg(row.student)
                               .arg(CodiceVerifica);
                    return Steps::goTo(Storage::PanelHeight);
                }
            } catch (const Failure &unknown) {
                qCWarning(lcStorage).noquote()
                    << QStringLiteral("risultato forse già memorizzato: %1")
                           .arg(unknown.description());
                MessageBox::show(unknown.description());
                cn.close();
                keepResult(
                    panel, [&] { return row; }, nullptr);
                return Steps::Stop;
            }
        }
        if (Registro::isKeyRefusal(failure)) {
            qCInfo(lcStorage) << "risultato non memorizzato: la verifica era già nel registro "
                                 "(esercitazione)";
            label(panel, "lblDatiMemorizzati")
                ->setText(QStringLiteral(
                    "I DATI NON VERRANNO REGISTRATI PERCHE' AVEVI GIA' EFFETTUATO LA PROVA!"));
            cn.close();
            return Steps::Stop;
        }
        qCWarning(lcStorage).noquote()
            << QStringLiteral("passo %1 non riuscito: %2").arg(int(n)).arg(failure.description());
        const bool registerStep = n >= Storage::OpenRegister && n <= Storage::InsertRow;
        // Busy, away or cut off: the student may try again, from a clean
        // connection, rather than leave the result behind.
        if (registerStep && Registro::isTransientForWriting(failure)) {
            cutOff = cutOff || n == Storage::InsertRow;
            cn.close();
            if (askToRetry())
                return Steps::goTo(Storage::OpenRegister);
        }
        MessageBox::show(failure.description());
        if (!registerStep)
            return Steps::Next;
        cn.close();
        keepResult(panel, result, Registro::isRefusedForGood(failure) ? &failure : nullptr);
        return Steps::Stop;
    };

    Steps::run<Storage>(Storage::Guest, Storage::CloseRegister, step, onFailure);
}
} // namespace

// The result goes first to the computer's own file, then, but for the guest,
// into the register; a row the register cannot take, but for the key's
// refusal, waits in the computer's queue.
void registraRisultato()
{
    auto &panel = Forms::get<frmValutazione>();
    const QString name = writeLocalRecord(panel);
    storeInRegister(panel, name);
}

} // namespace Module1

#include "app/module1.h"

#include "app/registerretry.h"
#include "app/runexercise.h"

#include "core/failure.h"
#include "core/logging.h"
#include "core/steps.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "register/pendingqueue.h"
#include "register/registro.h"
#include "register/transient.h"
#include "windows/login/frmabout.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace Module1 {
namespace {
bool isTestCode(const QString &code)
{
    return code.size() == 3 &&
           std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The steps of the start-up checks, by their numbers.
enum class StartUp {
    PrimarySource = 1,
    OpenPrimary,
    LoadLogin,
    OpenClassList,
    NoStudents,
    FirstStudent,
    ListStudents,
    CloseClassList,
    TestCode,
    OpenTest,
    ShowTest,
    CloseTest,
    CloseRegister,
};

// Results this computer kept when the register could not take them go in
// first, without a word, each into the register it was kept for (those kept
// before registers were remembered into the primary one); what stays behind
// waits for the next start.
void deliverKeptResults(Registro::Connection &cn, Pending::Scope scope)
{
    try {
        const Pending::Delivery d =
            Pending::Queue(Pending::Queue::defaultFolder()).deliver(cn, scope);
        if (d.delivered || d.keptAside || d.refused || d.waiting || d.elsewhere)
            qCInfo(lcStorage).noquote()
                << QStringLiteral("risultati conservati su questo computer: %1 consegnati, %2 "
                                  "già nel registro, %3 rifiutati, %4 ancora in attesa, %5 per "
                                  "un altro registro")
                       .arg(d.delivered)
                       .arg(d.keptAside)
                       .arg(d.refused)
                       .arg(d.waiting)
                       .arg(d.elsewhere);
    } catch (const Failure &failure) {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("risultati conservati non consegnati: %1").arg(failure.description());
    }
}

// The fallback, waited for and asked about as the primary is when only busy.
void openFallback(Registro::Connection &cn)
{
    for (;;) {
        try {
            cn.open(Registro::provider() + StringaConnessione, {}, {});
            deliverKeptResults(cn, Pending::Scope::ThisRegister);
            return;
        } catch (const Failure &failure) {
            if (failure.code() == Registro::ErroreGenerale || !Registro::isTransient(failure))
                throw;
            askToRetryOrEnd();
        }
    }
}
} // namespace

// After a switch to the fallback register the checks go on with the step
// after the one that failed; a busy register is waited for, then asked about.
void preparaVerifica()
{
    Registro::Connection cn;
    Registro::RowSet rs;
    frmAbout *login = nullptr;
    // After a retry the step opens the register in use afresh.
    const auto reopen = [&] {
        if (!cn.isOpen())
            cn.open(Registro::provider() + StringaConnessione, {}, {});
    };

    const auto step = [&](StartUp n) -> Steps::Flow {
        switch (n) {
        case StartUp::PrimarySource:
            StringaConnessione = Registro::primaryDataSource();
            break;
        case StartUp::OpenPrimary:
            cn.open(Registro::provider() + Registro::primaryDataSource(), {}, {});
            deliverKeptResults(cn, Pending::Scope::ThisRegisterOrUnmarked);
            break;
        case StartUp::LoadLogin:
            login = &Forms::get<frmAbout>();
            break;
        case StartUp::OpenClassList:
            reopen();
            rs.open(QStringLiteral("elencoALunni5°Attuale"), cn);
            break;
        case StartUp::NoStudents:
            if (rs.eof()) {
                MessageBox::show(QStringLiteral("Non ci sono Alunni"));
                return Steps::goTo(StartUp::CloseClassList);
            }
            break;
        case StartUp::FirstStudent:
            rs.moveFirst();
            break;
        case StartUp::ListStudents: {
            // Read whole before any is listed: a step tried again lists no one twice.
            QList<std::pair<QString, qint32>> students;
            for (; !rs.eof(); rs.moveNext()) {
                const QString name = Registro::toText(rs.value(QStringLiteral("NomeAlunno")));
                const auto code = Registro::toCode(rs.value(QStringLiteral("IdAlunno")));
                if (code)
                    students.append({name, *code});
                else
                    qCWarning(lcRun).noquote()
                        << QStringLiteral("elenco della classe: %1 tralasciato, IdAlunno non è "
                                          "un codice")
                               .arg(name);
            }
            auto *names = login->control<QComboBox>(QStringLiteral("CmbNomeALunno"));
            for (const auto &[name, code] : students) {
                names->addItem(name);
                names->setItemData(names->count() - 1, code);
            }
            break;
        }
        case StartUp::CloseClassList:
            rs.close();
            break;
        case StartUp::TestCode:
            CodiceVerifica = Program::exeName().left(3);
            if (!isTestCode(CodiceVerifica)) {
                MessageBox::show(QStringLiteral("Il nome del programma (%1) non comincia con le "
                                                "tre cifre del codice della verifica: il "
                                                "programma non può continuare.")
                                     .arg(Program::exeName()),
                                 MessageBox::Buttons::Ok, MessageBox::Icon::Stop);
                Program::endNow(Program::ExitCode::NoTestCode);
            }
            break;
        case StartUp::OpenTest:
            reopen();
            rs.open(QStringLiteral("SELECT * FROM Verifiche WHERE IdVerifica = ?"), cn,
                    {testCode()});
            break;
        case StartUp::ShowTest: {
            auto *exercise = login->control<QLabel>(QStringLiteral("LblEsercizio"));
            if (rs.eof()) {
                MessageBox::show(QStringLiteral("L'esercizio con questo codice (") +
                                     CodiceVerifica +
                                     QStringLiteral(") non è stato ancora caricato nella "
                                                    "tabella delle verofiche"),
                                 MessageBox::Buttons::Ok, MessageBox::Icon::Exclamation);
                exercise->setText(QStringLiteral("Da inserire nella tabella del database"));
            } else if (Registro::isYes(rs.value(QStringLiteral("bloccato")))) {
                MessageBox::show(QStringLiteral("L'esercizio è Bloccato per la valutazione. "
                                                "Può essere sbloccato solo dal Prof.Morvento"),
                                 MessageBox::Buttons::Ok, MessageBox::Icon::Stop);
                Program::endNow(Program::ExitCode::TestLocked);
            } else {
                exercise->setText(
                    Registro::toText(rs.value(QStringLiteral("nome"))) + QStringLiteral(" pag ") +
                    Registro::toText(rs.value(QStringLiteral("pagina"))) + QStringLiteral(" n ") +
                    Registro::toText(rs.value(QStringLiteral("numero"))));
            }
            break;
        }
        case StartUp::CloseTest:
            rs.close();
            readExercise(cn);
            break;
        case StartUp::CloseRegister:
            cn.close();
            break;
        }
        return Steps::Next;
    };

    const auto onFailure = [&](StartUp n, const Failure &failure) -> Steps::Flow {
        if (failure.code() == Registro::ErroreGenerale) {
            // The primary register cannot be reached: the rest of the run uses
            // the fallback. Should it fail too, Main shows why and ends.
            cn.close();
            StringaConnessione = Registro::fallbackDataSource();
            qCWarning(lcRun).noquote()
                << QStringLiteral("si passa al registro di riserva %1")
                       .arg(Registro::localPath(Registro::dataSourcePath(StringaConnessione)));
            try {
                openFallback(cn);
            } catch (const Failure &fallback) {
                // A missing driver is the cause to fix: the student is told it too.
                if (!Registro::isMissingDriver(failure) || Registro::isMissingDriver(fallback))
                    throw;
                throw Failure(fallback.code(), failure.description() + QStringLiteral("\r\n") +
                                                   fallback.description());
            }
            return Steps::Next;
        }
        if (Registro::isTransient(failure)) {
            // Busy or cut off: going on would list no class and skip the
            // lock. Asked as at storage; Yes runs the step again from a clean
            // connection, No ends the program.
            cn.close();
            askToRetryOrEnd();
            if (n == StartUp::OpenPrimary)
                return Steps::Retry;
            return Steps::goTo(n <= StartUp::CloseClassList ? StartUp::OpenClassList
                                                            : StartUp::OpenTest);
        }
        return Steps::Stop; // the connection and the row set close as they go
    };

    Steps::run<StartUp>(StartUp::PrimarySource, StartUp::CloseRegister, step, onFailure);
}

} // namespace Module1

#include "app/module1.h"

#include "core/failure.h"
#include "core/logging.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "register/registro.h"
#include "windows/login/frmabout.h"

#include <QComboBox>
#include <QLabel>

namespace Module1 {

// The checks run as numbered steps: after a switch to the fallback register
// they go on with the step after the one that failed.
void preparaVerifica()
{
    Registro::Connection cn;
    Registro::RowSet rs;
    frmAbout *login = nullptr;
    int step = 1;
    while (step <= 13) {
        int next = step + 1;
        try {
            switch (step) {
            case 1:
                StringaConnessione = Registro::primaryDataSource();
                break;
            case 2:
                cn.open(Registro::provider() + Registro::primaryDataSource(), {}, {});
                break;
            case 3:
                login = &Forms::get<frmAbout>();
                break;
            case 4:
                rs.open(QStringLiteral("elencoALunni5°Attuale"), cn);
                break;
            case 5:
                if (rs.eof()) {
                    MessageBox::show(QStringLiteral("Non ci sono Alunni"));
                    next = 8;
                }
                break;
            case 6:
                rs.moveFirst();
                break;
            case 7: {
                auto *names = login->control<QComboBox>(QStringLiteral("CmbNomeALunno"));
                while (!rs.eof()) {
                    names->addItem(Registro::toText(rs.value(QStringLiteral("NomeAlunno"))));
                    names->setItemData(names->count() - 1,
                                       Registro::toLong(rs.value(QStringLiteral("IdAlunno"))));
                    rs.moveNext();
                }
                break;
            }
            case 8:
                rs.close();
                break;
            case 9:
                CodiceVerifica = Program::exeName().left(3);
                break;
            case 10:
                rs.open(QStringLiteral("SELECT * FROM Verifiche WHERE IdVerifica = ?"), cn,
                        {CodiceVerifica});
                break;
            case 11: {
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
                    exercise->setText(Registro::toText(rs.value(QStringLiteral("nome"))) +
                                      QStringLiteral(" pag ") +
                                      Registro::toText(rs.value(QStringLiteral("pagina"))) +
                                      QStringLiteral(" n ") +
                                      Registro::toText(rs.value(QStringLiteral("numero"))));
                }
                break;
            }
            case 12:
                rs.close();
                break;
            case 13:
                cn.close();
                break;
            }
        } catch (const Failure &failure) {
            if (failure.code() != Registro::ErroreGenerale)
                return; // the connection and the row set close as they go
            // The primary register cannot be reached: the rest of the run uses
            // the fallback. Should it fail too, Main shows why and ends.
            StringaConnessione = Registro::fallbackDataSource();
            qCWarning(lcRun).noquote()
                << QStringLiteral("si passa al registro di riserva %1")
                       .arg(Registro::localPath(Registro::dataSourcePath(StringaConnessione)));
            try {
                cn.open(Registro::provider() + StringaConnessione, {}, {});
            } catch (const Failure &fallback) {
                // A missing driver is the cause to fix: the student is told it too.
                if (!Registro::isMissingDriver(failure) || Registro::isMissingDriver(fallback))
                    throw;
                throw Failure(fallback.code(), failure.description() + QStringLiteral("\r\n") +
                                                   fallback.description());
            }
            next = step + 1;
        }
        step = next;
    }
}

} // namespace Module1

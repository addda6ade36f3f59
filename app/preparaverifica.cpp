#include "app/module1.h"

#include "core/failure.h"
#include "core/steps.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "register/registro.h"
#include "windows/login/frmabout.h"

#include <QComboBox>
#include <QLabel>

namespace Module1 {

// After a switch to the fallback register the checks go on with the step
// after the one that failed.
void preparaVerifica()
{
    Registro::Connection cn;
    Registro::RowSet rs;
    frmAbout *login = nullptr;

    const auto step = [&](int n) -> Steps::Flow {
        switch (n) {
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
                return Steps::goTo(8);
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
                Program::endNow();
            } else {
                exercise->setText(
                    Registro::toText(rs.value(QStringLiteral("nome"))) + QStringLiteral(" pag ") +
                    Registro::toText(rs.value(QStringLiteral("pagina"))) + QStringLiteral(" n ") +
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
        return Steps::Next;
    };

    const auto onFailure = [&](int, const Failure &failure) -> Steps::Flow {
        if (failure.code() != Registro::ErroreGenerale)
            return Steps::Stop; // the connection and the row set close as they go
        // The primary register cannot be reached: the rest of the run uses
        // the fallback. Should it fail too, Main shows why and ends.
        StringaConnessione = Registro::fallbackDataSource();
        cn.open(Registro::provider() + StringaConnessione, {}, {});
        return Steps::Next;
    };

    Steps::run(13, step, onFailure);
}

} // namespace Module1

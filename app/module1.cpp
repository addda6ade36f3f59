#include "app/module1.h"
#include "app/runexercise.h"

#include "core/clock.h"
#include "core/failure.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "register/errors.h"
#include "register/registro.h"
#include "windows/login/frmabout.h"
#include "windows/panel/frmvalutazione.h"
#include "windows/questions/questionwindows.h"

#include <QComboBox>
#include <QLabel>

namespace Module1 {

void Main()
{
    try {
        preparaVerifica();
        impostaTempo();
        Forms::get<frmAbout>().showModal();
        controllaVerificaEffettuata();
        Forms::get<frmValutazione>()
            .control<QLabel>(QStringLiteral("lblNomeALunno"))
            ->setText(Forms::get<frmAbout>()
                          .control<QComboBox>(QStringLiteral("CmbNomeALunno"))
                          ->currentText());
        Forms::get<frmValutazione>().showModeless();
        // Every check of the exercise was made at start-up, before its first window.
        const Exercise::Model &exercise = exerciseModel();
        for (int q = 0; q < exercise.questions.size(); ++q)
            QuestionWindows::load(exercise, exercisePack(), q).showModal();
        calcolaPunteggio();
        registraRisultato();
    } catch (const Failure &failure) {
        MessageBox::show(failure.description());
        // Only a register that cannot be opened reaches here with the general error.
        Program::endNow(failure.code() == Registro::ErroreGenerale ? Program::ExitCode::NoRegister
                                                                   : Program::ExitCode::Failure);
    }
}

qint32 testCode()
{
    return Registro::toLong(CodiceVerifica);
}

void impostaTempo()
{
    TempoMassimo = 480;
    OraInizio = Clock::now();
    // The panel's first use: it loads hidden and its countdown starts now.
    Forms::get<frmValutazione>().setOuterHeight(1400);
}

} // namespace Module1

#pragma once

#include "core/runstate.h"

// The steps of a run, over the state of core/runstate.h.
namespace Module1 {

// Runs the whole test and returns with the result on the panel.
void Main();

void preparaVerifica();             // start-up checks
void impostaTempo();                // clock set-up
void controllaVerificaEffettuata(); // previous-attempt check
void calcolaPunteggio();            // scoring
void registraRisultato();           // result storage

// CodiceVerifica as the register's IdVerifica, read the same way by the
// test's look-up and by the storage.
qint32 testCode();

} // namespace Module1

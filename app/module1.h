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

} // namespace Module1

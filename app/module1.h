#pragma once

#include <QDateTime>
#include <QString>

// One test of one student at one computer: the state the steps of a run share,
// and the steps themselves.
namespace Module1 {

inline qint32 TempoMassimo = 0;    // time limit of the test, in seconds
inline QDateTime OraInizio;        // the moment from which the time limit runs
inline qint16 PunteggioFinale = 0; // the final score, 0 to 100
inline QString StringaSoluzione;   // the answers given, question 1 to 5
inline QString StringaConnessione; // data-source part of the register's connection string
inline QString CodiceVerifica;     // the test's code, its IdVerifica in the register

// Runs the whole test and returns with the result on the panel.
void Main();

void preparaVerifica();             // start-up checks
void impostaTempo();                // clock set-up
void controllaVerificaEffettuata(); // previous-attempt check
void calcolaPunteggio();            // scoring
void registraRisultato();           // result storage

} // namespace Module1

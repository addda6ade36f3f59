#pragma once

#include <QDateTime>
#include <QString>

// The state the steps of a run and the windows share: one test of one student
// at one computer.
namespace Module1 {

inline qint32 TempoMassimo = 0;    // time limit of the test, in seconds
inline QDateTime OraInizio;        // the moment from which the time limit runs
inline qint16 PunteggioFinale = 0; // the final score, 0 to 100
inline QString StringaSoluzione;   // the answers given, question 1 to 5
inline QString StringaConnessione; // data-source part of the register's connection string
inline QString CodiceVerifica;     // the test's code, its IdVerifica in the register

} // namespace Module1

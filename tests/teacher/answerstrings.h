#pragma once

#include <QString>
#include <QStringList>

// Two answers strings as the five question windows leave them, and the
// answers of each question in them.
namespace AnswerStrings {

// Every answer right.
inline const QString AllRight = QStringLiteral(
    "QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? §4§ - "
    "2.QUALI, TRA LE SEGUENTI DEFINIZIONI, CORRISPONDONO A ENTITÀ, ATTRIBUTI O A NESSUNO DEI DUE? "
    "Rendita  §Attributo§ Terreno  §Entità§ Codice Fiscale  §Attributo§ "
    "Province  §Nè entità, né attributo§ Comune  §Entità§ Proprietario  §Entità§ "
    "Tipo di coltura  §Entità§  - "
    "3.QUALE TIPO DI ASSOCIAZIONE ESISTE TRA LE SEGUENTI ENTITÀ? "
    "TERRENO-COMUNE §N : M§ PROPRIETARIO-TERRENO §N : M§ TIPO DI COLTURA-TERRENO §N : M§  - "
    "4.COMPLETA CON I NOMI DELLE ENTITÀ E DELLE ASSOCIAZIONI §"
    "TIPO DI COLTURA TERRENO COMUNE PROPRIETARIO  - "
    "5.SPOSTA GLI ATTRIBUTI NELLE  ENTITÀ GIUSTE\"        - ");

inline const QStringList AllRightAnswers = {
    "§4§",
    "Rendita  §Attributo§ Terreno  §Entità§ Codice Fiscale  §Attributo§ Province  §Nè "
    "entità, né attributo§ Comune  §Entità§ Proprietario  §Entità§ Tipo di coltura  §Entità§ ",
    "TERRENO-COMUNE §N : M§ PROPRIETARIO-TERRENO §N : M§ TIPO DI COLTURA-TERRENO §N : M§ ",
    "TIPO DI COLTURA TERRENO COMUNE PROPRIETARIO ", "      "};

// OK pressed on every window at once.
inline const QString NothingChosen = QStringLiteral(
    "QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? "
    "2.QUALI, TRA LE SEGUENTI DEFINIZIONI, CORRISPONDONO A ENTITÀ, ATTRIBUTI O A NESSUNO DEI DUE? "
    "Rendita Terreno Codice Fiscale Province Comune Proprietario Tipo di coltura  - "
    "3.QUALE TIPO DI ASSOCIAZIONE ESISTE TRA LE SEGUENTI ENTITÀ? "
    "TERRENO-COMUNEPROPRIETARIO-TERRENOTIPO DI COLTURA-TERRENO - "
    "4.COMPLETA CON I NOMI DELLE ENTITÀ E DELLE ASSOCIAZIONI §     - "
    "5.SPOSTA GLI ATTRIBUTI NELLE  ENTITÀ GIUSTE\"        - ");

inline const QStringList NothingChosenAnswers = {
    "", "Rendita Terreno Codice Fiscale Province Comune Proprietario Tipo di coltura ",
    "TERRENO-COMUNEPROPRIETARIO-TERRENOTIPO DI COLTURA-TERRENO", "    ", "      "};

// Question 1 "5", question 2 with three rows right and four empty, question
// 3 with its first row empty, question 4 "COMUNE" in every list: 10 points;
// with 9 attributes placed, 19 of 35: a score of 54.
inline const QString PartlyRight = QStringLiteral(
    "QUANTE ENTITÀ HAI INDIVIDUATO NEL DB? §5§ - "
    "2.QUALI, TRA LE SEGUENTI DEFINIZIONI, CORRISPONDONO A ENTITÀ, ATTRIBUTI O A NESSUNO DEI DUE? "
    "Rendita  §Attributo§ Terreno  §Entità§ Codice Fiscale Province  §Nè entità, né attributo§ "
    "Comune Proprietario  §Attributo§ Tipo di coltura  - "
    "3.QUALE TIPO DI ASSOCIAZIONE ESISTE TRA LE SEGUENTI ENTITÀ? "
    "TERRENO-COMUNEPROPRIETARIO-TERRENO §N : M§ TIPO DI COLTURA-TERRENO §N : M§  - "
    "4.COMPLETA CON I NOMI DELLE ENTITÀ E DELLE ASSOCIAZIONI §COMUNE COMUNE COMUNE COMUNE  - "
    "5.SPOSTA GLI ATTRIBUTI NELLE  ENTITÀ GIUSTE\"        - ");

} // namespace AnswerStrings

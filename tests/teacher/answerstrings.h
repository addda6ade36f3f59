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

} // namespace AnswerStrings

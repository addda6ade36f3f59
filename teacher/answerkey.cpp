/*
 * Turns an exercise's model into a list of right answers and tests stored answers against it. of()
 * builds the list, questions() keeps the built-in model's one after the first call, and
 * fullyRight() compares one answer with one entry in the form its `lists` flag tells.
 * noBarReason() words the message for questions left without a bar.
 */
#include "teacher/answerkey.h"

#include "core/answers.h"
#include "exercise/builtin.h"

#include <QRegularExpression>

namespace AnswerKey {

QList<Question> of(const Exercise::Model &model)
{
    QList<Question> list;
    for (qsizetype i = 0; i < model.questions.size(); ++i) {
        const Exercise::Question &q = model.questions[i];
        if (q.kind == Exercise::Kind::Move)
            continue;
        Question key;
        // The number is the place in the model, so a skipped question leaves a gap: with the
        // second of three moving, the list holds 1 and 3.
        key.number = int(i) + 1;
        key.lists = q.kind == Exercise::Kind::Picture;
        for (const Exercise::Group &g : q.groups)
            key.right.append(g.rightText());
        list.append(key);
    }
    return list;
}

const QList<Question> &questions()
{
    static const QList<Question> list = of(Exercise::builtInModel());
    return list;
}

bool fullyRight(const Question &question, const QString &answer)
{
    if (question.lists) {
        // Each list's shown text and a space, in index order.
        QString expected;
        for (const QString &right : question.right)
            expected += right + u' ';
        // For right items A and B this is "A B ", the last space included.
        return answer == expected;
    }
    // The chosen captions stand between section signs, one a group.
    static const QRegularExpression chosen(QStringLiteral("%1([^%1]*)%1").arg(Answers::Section));
    QStringList captions;
    for (auto it = chosen.globalMatch(answer); it.hasNext();)
        captions.append(it.next().captured(1));
    // Number and order count too: "§A§ §B§" gives A and B, and matches only a key of A, then B.
    return captions == question.right;
}

QString noBarReason(const QList<int> &numbers)
{
    if (numbers.isEmpty())
        return {};
    QStringList texts;
    for (const int n : numbers)
        texts << QString::number(n);
    // The last number is set apart for the "e": 2, 4, 5 becomes "2, 4 e 5".
    const QString last = texts.takeLast();
    const QString which = texts.isEmpty() ? QStringLiteral("La domanda %1 non ha barra").arg(last)
                                          : QStringLiteral("Le domande %1 e %2 non hanno barra")
                                                .arg(texts.join(QStringLiteral(", ")), last);
    return which + QStringLiteral(": le risposte registrate non dicono in quale entità lo "
                                  "studente ha messo ogni attributo, ma solo il punteggio.");
}

} // namespace AnswerKey

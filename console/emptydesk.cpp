/*
 * Fills the console's window while no register is open, with a reason, a hint and three buttons.
 * The widget opens nothing itself: each button's click is passed on as one of its signals, and
 * whoever is connected acts on it.
 */
#include "console/emptydesk.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EmptyDesk::EmptyDesk(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *title = new QLabel(QStringLiteral("Nessun registro aperto"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_reason = new QLabel;
    m_reason->setObjectName(QStringLiteral("reason"));
    m_reason->setWordWrap(true);
    m_reason->setAlignment(Qt::AlignCenter);
    // Lets the teacher copy the reason, for instance a path or an error in it.
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_reason);
    auto *hint = new QLabel(
        QStringLiteral("Create il registro della classe, oppure aprite quello che già usate."));
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    layout->addSpacing(12);

    // One row per button: its text, its object name and the signal it sends. Another choice needs
    // a row here and a signal in the class.
    struct Choice
    {
        const char16_t *text;
        const char *name;
        void (EmptyDesk::*signal)();
    };
    const Choice choices[] = {
        {u"&Nuovo registro…", "new", &EmptyDesk::newAsked},
        {u"&Apri registro…", "open", &EmptyDesk::openAsked},
        {u"Apri registro sul &server…", "server", &EmptyDesk::serverAsked},
    };
    for (const Choice &c : choices) {
        auto *button = new QPushButton(QString::fromUtf16(c.text));
        button->setObjectName(QLatin1String(c.name));
        button->setMinimumWidth(280);
        layout->addWidget(button, 0, Qt::AlignHCenter);
        // Connects signal to signal, with no slot between; the checked state that clicked()
        // carries is dropped.
        connect(button, &QPushButton::clicked, this, c.signal);
    }
    layout->addStretch();
}

void EmptyDesk::setReason(const QString &text)
{
    m_reason->setText(text);
    // Hidden when empty, so that the label takes no room in the layout.
    m_reason->setVisible(!text.isEmpty());
}

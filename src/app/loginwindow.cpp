/*
 * Lays out a login window and passes what is typed to m_gate, whose verdict picks the message and
 * the signal. Success emits loggedIn; the Exit button and a gate that has run out of tries both
 * emit exitRequested. After a refusal the window just waits for the next press of Login. The gate
 * lives as long as the window, so its count of refusals carries over from one press to the next.
 */
#include "app/loginwindow.h"
#include "common/namedfont.h"

#include "app/artwork.h"
#include "app/windowplacement.h"
#include "common/messageport.h"
#include "common/productinfo.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

namespace {
// Typed password characters are shown as '*'.
class AsteriskStyle : public QProxyStyle
{
public:
    // Overrides the mask character for the password box alone, since the style is set on that
    // widget and not on the application.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QFont verdana()
{
    return NamedFont::verdana(9.75);
}
} // namespace

// Child widgets get this window as parent and are deleted with it, so none needs deleting by hand.
LoginWindow::LoginWindow(LoginFile file, QWidget* parent) : QDialog(parent), m_gate(std::move(file))
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("Login to ") + QString::fromLatin1(ProductInfo::name));
    setWindowIcon(Artwork::applicationIcon());
    // The flags are set as a whole, not added to QDialog's own; leaving one out here would drop
    // that part of the title bar.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);

    auto* picture = new QLabel(this);
    picture->setPixmap(Artwork::applicationIcon().pixmap(32, 32));
    auto* prompt = new QLabel(QStringLiteral("Please enter the system administration password"), this);
    prompt->setFont(verdana());
    prompt->setWordWrap(true);
    prompt->setMinimumWidth(twips(2520));

    auto* nameLabel = new QLabel(QStringLiteral("Login Name"), this);
    nameLabel->setFont(verdana());
    m_nameBox = new QLineEdit(this);
    m_nameBox->setObjectName(QStringLiteral("txtlogin"));
    m_nameBox->setMinimumWidth(twips(1500));
    nameLabel->setBuddy(m_nameBox);
    m_nameBox->setAccessibleName(QStringLiteral("Login Name"));

    auto* passwordLabel = new QLabel(QStringLiteral("Password"), this);
    passwordLabel->setFont(verdana());
    m_passwordBox = new QLineEdit(this);
    m_passwordBox->setObjectName(QStringLiteral("txtloginpassword"));
    m_passwordBox->setEchoMode(QLineEdit::Password);
    auto* asterisk = new AsteriskStyle;
    // A widget does not own the style given to setStyle. Parenting the style to the box ties their
    // lifetimes, so it is neither leaked nor deleted too early.
    asterisk->setParent(m_passwordBox);
    m_passwordBox->setStyle(asterisk);
    m_passwordBox->setMinimumWidth(twips(1500));
    m_passwordBox->setAccessibleName(QStringLiteral("Password"));
    passwordLabel->setBuddy(m_passwordBox);

    m_loginButton = new QPushButton(QStringLiteral("&Login"), this);
    m_loginButton->setObjectName(QStringLiteral("cmdLogin"));
    // Makes Enter act as a press of Login while the focus is in a text box.
    m_loginButton->setDefault(true);
    m_exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    m_exitButton->setObjectName(QStringLiteral("cmdExit"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(picture, 0, 0, Qt::AlignRight | Qt::AlignTop);
    // The prompt spans columns 1 and 2, above both the boxes and the buttons.
    grid->addWidget(prompt, 0, 1, 1, 2);
    grid->addWidget(nameLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(m_nameBox, 1, 1);
    grid->addWidget(m_loginButton, 1, 2);
    grid->addWidget(passwordLabel, 2, 0, Qt::AlignRight);
    grid->addWidget(m_passwordBox, 2, 1);
    grid->addWidget(m_exitButton, 2, 2);
    // Tab goes through both boxes before the buttons, although the grid sets Login beside the name
    // box.
    setTabOrder(m_nameBox, m_passwordBox);
    setTabOrder(m_passwordBox, m_loginButton);
    setTabOrder(m_loginButton, m_exitButton);

    resize(twips(4080), twips(1305));
    connect(m_loginButton, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(m_exitButton, &QPushButton::clicked, this, &LoginWindow::exitRequested);
}

void LoginWindow::logIn()
{
    // Each call can raise the gate's count, so one press must make exactly one attempt.
    const LoginGate::Verdict verdict = m_gate.attempt(m_nameBox->text(), m_passwordBox->text());
    switch (verdict.outcome) {
    // The message comes before the signal, so the user learns the reason before the receiver acts
    // on exitRequested.
    case LoginGate::Outcome::EndProgram:
        MessagePort::inform(this, QStringLiteral("Program will now end due to security risks"),
                            QStringLiteral("Aborting login."), MessagePort::Icon::Stop);
        emit exitRequested();
        break;
    // Both boxes keep their text, and the message does not say whether the name or the password
    // was wrong.
    case LoginGate::Outcome::Refused:
        MessagePort::inform(this, QStringLiteral("You have entered an invalid entry."),
                            QStringLiteral("Login failed"), MessagePort::Icon::Stop);
        break;
    case LoginGate::Outcome::Accepted:
        // The warning is empty unless a plain password was accepted but its hash could not be
        // stored; login goes ahead in both cases.
        if (!verdict.warning.isEmpty())
            MessagePort::inform(this, verdict.warning, {}, MessagePort::Icon::Exclamation);
        emit loggedIn();
        break;
    }
}

/*
 * Builds a login dialog and turns each press of Login into a verdict from m_gate, which holds the
 * login file's values and the count of refusals. An accepted entry ends in loggedIn, while the
 * Exit button or a used-up gate ends in endProgram. A refused entry only brings a message, so the
 * user can try again in the same dialog. The code here does not close the dialog on any of these
 * paths; what follows is up to whoever connects the signals.
 */
#include "app/frmlogin.h"
#include "common/namedfont.h"

#include "app/artwork.h"
#include "common/messageport.h"
#include "common/productinfo.h"
#include "app/windowplacement.h"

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
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Just this hint is answered here; the rest go to the proxied style, so the box otherwise
        // keeps its usual look.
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

// The gate is made once per dialog, so the refusal count starts at 0 with each new FrmLogin.
FrmLogin::FrmLogin(LoginFile file, QWidget* parent) : QDialog(parent), m_gate(std::move(file))
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("Login to ") + QString::fromLatin1(ProductInfo::name));
    setWindowIcon(Artwork::applicationIcon());
    // This call replaces the flags QDialog set, so each title bar control that is wanted has to be
    // listed.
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
    m_txtlogin = new QLineEdit(this);
    m_txtlogin->setObjectName(QStringLiteral("txtlogin"));
    m_txtlogin->setMinimumWidth(twips(1500));
    nameLabel->setBuddy(m_txtlogin);
    m_txtlogin->setAccessibleName(QStringLiteral("Login Name"));

    auto* passwordLabel = new QLabel(QStringLiteral("Password"), this);
    passwordLabel->setFont(verdana());
    m_txtloginpassword = new QLineEdit(this);
    m_txtloginpassword->setObjectName(QStringLiteral("txtloginpassword"));
    m_txtloginpassword->setEchoMode(QLineEdit::Password);
    auto* asterisk = new AsteriskStyle;
    // setStyle does not take ownership, so the password box is made the parent and deletes the
    // style with itself.
    asterisk->setParent(m_txtloginpassword);
    m_txtloginpassword->setStyle(asterisk);
    m_txtloginpassword->setMinimumWidth(twips(1500));
    m_txtloginpassword->setAccessibleName(QStringLiteral("Password"));
    passwordLabel->setBuddy(m_txtloginpassword);

    auto* login = new QPushButton(QStringLiteral("&Login"), this);
    login->setObjectName(QStringLiteral("cmdLogin"));
    // Enter in either box presses Login.
    login->setDefault(true);
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(picture, 0, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(prompt, 0, 1, 1, 2);
    grid->addWidget(nameLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(m_txtlogin, 1, 1);
    grid->addWidget(login, 1, 2);
    grid->addWidget(passwordLabel, 2, 0, Qt::AlignRight);
    grid->addWidget(m_txtloginpassword, 2, 1);
    grid->addWidget(exit, 2, 2);
    setTabOrder(m_txtlogin, m_txtloginpassword);
    setTabOrder(m_txtloginpassword, login);
    setTabOrder(login, exit);

    resize(twips(4080), twips(1305));
    connect(login, &QPushButton::clicked, this, &FrmLogin::loginClicked);
    connect(exit, &QPushButton::clicked, this, &FrmLogin::endProgram);
}

void FrmLogin::loginClicked()
{
    // The texts go in as typed; the gate trims spaces itself.
    const LoginGate::Verdict verdict = m_gate.attempt(m_txtlogin->text(), m_txtloginpassword->text());
    switch (verdict.outcome) {
    // After three refusals the fourth attempt lands here even with the right password, because the
    // gate no longer compares.
    case LoginGate::Outcome::EndProgram:
        MessagePort::inform(this, QStringLiteral("Program will now end due to security risks"),
                            QStringLiteral("Aborting login."), MessagePort::Icon::Stop);
        emit endProgram();
        break;
    case LoginGate::Outcome::Refused:
        MessagePort::inform(this, QStringLiteral("You have entered an invalid entry."),
                            QStringLiteral("Login failed"), MessagePort::Icon::Stop);
        break;
    case LoginGate::Outcome::Accepted:
        // A warning means the entry was right but the stored password could not be replaced, so
        // loggedIn still follows.
        if (!verdict.warning.isEmpty())
            MessagePort::inform(this, verdict.warning, {}, MessagePort::Icon::Exclamation);
        emit loggedIn();
        break;
    }
}

#include "page/draftoptionswindow.h"

#include "common/messageport.h"
#include "common/settingsfilefooter.h"
#include "page/draftoptions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Draft Options");
}

DraftOptionsWindow::DraftOptionsWindow(QString path, QWidget* parent)
    : QDialog(parent), m_path(std::move(path))
{
    setObjectName(QStringLiteral("DraftOptionsWindow"));
    setWindowTitle(kTitle);

    const DraftOptions options = DraftOptions::read(m_path);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    m_digits = new QSpinBox;
    m_digits->setObjectName(QStringLiteral("CheckNumberDigitsBox"));
    m_digits->setAccessibleName(QStringLiteral("Check number digits"));
    m_digits->setRange(1, DraftOptions::kMostCheckNumberDigits);
    m_digits->setValue(options.checkNumberDigits);
    m_digits->setToolTip(QStringLiteral("The length of check number the check format's transit position was "
                                        "set for; other lengths keep the transit field in its place."));
    form->addRow(QStringLiteral("Check number &digits:"), m_digits);

    m_epc = new QCheckBox(QStringLiteral("Print the &external processing code 6 (remotely created check)"));
    m_epc->setObjectName(QStringLiteral("EpcBox"));
    m_epc->setChecked(!options.epc.isEmpty());
    form->addRow(m_epc);

    m_legendOn = new QCheckBox(QStringLiteral("&Print a statement on unsigned drafts:"));
    m_legendOn->setObjectName(QStringLiteral("LegendOnBox"));
    m_legendOn->setChecked(!options.legend.isEmpty());
    m_legend = new QLineEdit(options.legend.isEmpty() ? DraftOptions::defaultLegend() : options.legend);
    m_legend->setObjectName(QStringLiteral("LegendBox"));
    m_legend->setAccessibleName(QStringLiteral("Statement"));
    m_legend->setMaxLength(DraftOptions::kMostLegendCharacters);
    m_legend->setEnabled(m_legendOn->isChecked());
    connect(m_legendOn, &QCheckBox::toggled, m_legend, &QWidget::setEnabled);
    form->addRow(m_legendOn);
    form->addRow(m_legend);
    layout->addLayout(form);

    m_problem = SettingsFileFooter::add(*this, *layout, QStringLiteral("DraftOptions"),
                                        options.problems.join(u'\n'), m_path, [this] { return save(); });
    setMinimumWidth(460);
}

bool DraftOptionsWindow::save()
{
    DraftOptions options;
    options.checkNumberDigits = m_digits->value();
    options.epc = m_epc->isChecked() ? QStringLiteral("6") : QString();
    options.legend = m_legendOn->isChecked() ? m_legend->text().trimmed() : QString();
    if (m_legendOn->isChecked() && options.legend.isEmpty()) {
        MessagePort::inform(
            this, QStringLiteral("The statement is empty: type it, or untick \"Print a statement\"."), kTitle,
            MessagePort::Icon::Exclamation);
        m_legend->setFocus();
        return false;
    }
    if (const Status stored = options.store(m_path); !stored) {
        MessagePort::inform(this, stored.error(), kTitle, MessagePort::Icon::Exclamation);
        return false;
    }
    m_problem->clear();
    m_problem->hide();
    return true;
}

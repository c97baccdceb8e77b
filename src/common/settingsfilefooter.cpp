#include "common/settingsfilefooter.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QLabel* SettingsFileFooter::add(QDialog& window, QVBoxLayout& layout, const QString& name,
                                const QString& problem, const QString& path, std::function<bool()> save)
{
    auto* problemLine = new QLabel(problem);
    problemLine->setObjectName(name + QStringLiteral("Problem"));
    problemLine->setWordWrap(true);
    problemLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problemLine->setVisible(!problem.isEmpty());
    layout.addWidget(problemLine);

    auto* where = new QLabel(QStringLiteral("Kept in %1").arg(QDir::toNativeSeparators(path)));
    where->setWordWrap(true);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout.addWidget(where);

    // Save is the window's default button for good: made default once it is in the window, it stays
    // the one Enter presses after the focus has visited Cancel (a button made default before it has a
    // window loses that as soon as another button has had the focus, and Enter then does nothing or
    // cancels).
    auto* buttons = new QDialogButtonBox(&window);
    QPushButton* saveButton = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("Save") + name);
    saveButton->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("Cancel") + name);
    QObject::connect(saveButton, &QPushButton::clicked, &window, [&window, save = std::move(save)] {
        if (save())
            window.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout.addWidget(buttons);
    return problemLine;
}

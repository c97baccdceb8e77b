/*
 * Builds a form of text boxes over the ACH settings file and writes the user's entries back to it.
 * One table of rows, each tied to a settings key, drives the building of the form, the reading of
 * the boxes and the search for the first bad entry. The constructor reads the file and fills the
 * boxes; save() gathers them into fresh settings, has these checked and then stores them. Both
 * work on the path in m_path, and they share the footer's problem label, which a good save clears
 * and hides.
 */
#include "ach/achsettingswindow.h"

#include "common/messageport.h"
#include "common/settingsfilefooter.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("ACH Settings");

struct BoxSpec
{
    AchSettings::Key key;
    QString label;
    QString objectName;
    int maxLength;
    QString tip;
};

// Each AchSettings::Key needs a row here: a key without one would leave its slot in m_boxes null,
// and save() would take its value as empty. The order of the rows is the order on the form.
const QList<BoxSpec>& boxSpecs()
{
    using K = AchSettings::Key;
    static const QList<BoxSpec> specs = {
        {K::ImmediateDestination, QStringLiteral("Immediate &destination:"),
         QStringLiteral("ImmediateDestination"), 9,
         QStringLiteral("The routing number of the bank the file is sent to: 9 digits.")},
        {K::DestinationName, QStringLiteral("Destination &name:"), QStringLiteral("DestinationName"), 23,
         QStringLiteral("The bank's name, up to 23 characters.")},
        {K::ImmediateOrigin, QStringLiteral("Immediate &origin:"), QStringLiteral("ImmediateOrigin"), 10,
         QStringLiteral("Who sends the file, as the bank gave it: 10 digits.")},
        {K::OriginName, QStringLiteral("Origin na&me:"), QStringLiteral("OriginName"), 23,
         QStringLiteral("The sender's name, up to 23 characters.")},
        {K::CompanyName, QStringLiteral("&Company name:"), QStringLiteral("CompanyName"), 16,
         QStringLiteral("The name the customers' bank statements show, up to 16 characters.")},
        {K::CompanyId, QStringLiteral("Company &id:"), QStringLiteral("CompanyId"), 10,
         QStringLiteral("The merchant's company identification, 10 characters, as the bank gave it.")},
        {K::OriginatingDfi, QStringLiteral("Originating &DFI:"), QStringLiteral("OriginatingDfi"), 8,
         QStringLiteral("The first 8 digits of the merchant's bank's routing number.")},
        {K::EntryDescription, QStringLiteral("&Entry description:"), QStringLiteral("EntryDescription"), 10,
         QStringLiteral(
             "What the customers' statements say of the debit, such as PURCHASE; up to 10 characters.")},
        {K::OffsetAccount, QStringLiteral("O&ffset account:"), QStringLiteral("OffsetAccount"), 17,
         QStringLiteral(
             "Optional: the merchant's own account at that bank, credited with each file's total so "
             "that it balances. Leave it empty when the bank does not ask for balanced files.")},
    };
    return specs;
}
} // namespace

AchSettingsWindow::AchSettingsWindow(QString path, QWidget* parent) : QDialog(parent), m_path(std::move(path))
{
    setObjectName(QStringLiteral("AchSettingsWindow"));
    setWindowTitle(kTitle);

    const AchSettings settings = AchSettings::read(m_path);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const BoxSpec& spec : boxSpecs()) {
        // The text of a damaged line goes before the parsed value, so the user corrects what the
        // file really says.
        auto* box = new QLineEdit(settings.damagedValues.value(int(spec.key), settings.value(spec.key)));
        box->setObjectName(spec.objectName + QStringLiteral("Box"));
        // The label without its shortcut mark and final colon: "Origin na&me:" is announced as
        // "Origin name". Labels must therefore end in a colon.
        box->setAccessibleName(QString(spec.label).remove(u'&').chopped(1));
        box->setMaxLength(spec.maxLength);
        box->setToolTip(spec.tip);
        form->addRow(spec.label, box);
        m_boxes[static_cast<std::size_t>(spec.key)] = box;
    }
    layout->addLayout(form);
    // A file not made yet is no problem to show: the boxes are there to fill it in.
    const QString problems = AchSettings::existsAt(m_path) ? settings.problems.join(u'\n') : QString();
    m_problem = SettingsFileFooter::add(*this, *layout, QStringLiteral("AchSettings"), problems, m_path,
                                        [this] { return save(); });
    setMinimumWidth(480);
}

bool AchSettingsWindow::save()
{
    // Starts from empty settings, not from the file, so that what is stored comes from the boxes
    // alone.
    AchSettings settings;
    for (const BoxSpec& spec : boxSpecs())
        settings.value(spec.key) = box(spec.key)->text().trimmed();
    if (const QStringList problems = settings.valueProblems(); !problems.isEmpty()) {
        MessagePort::inform(this, problems.join(u'\n'), kTitle, MessagePort::Icon::Exclamation);
        // The message names all the problems at once; the focus goes to the first bad box in form
        // order, its text selected for typing over.
        for (const BoxSpec& spec : boxSpecs()) {
            if (AchSettings::valueProblem(spec.key, settings.value(spec.key))) {
                box(spec.key)->setFocus();
                box(spec.key)->selectAll();
                break;
            }
        }
        return false;
    }
    if (const Status stored = settings.store(m_path); !stored) {
        MessagePort::inform(this, stored.error(), kTitle, MessagePort::Icon::Exclamation);
        return false;
    }
    // The problems found when the window was opened no longer describe the file just written.
    m_problem->clear();
    m_problem->hide();
    return true;
}

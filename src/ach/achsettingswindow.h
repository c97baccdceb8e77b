#pragma once

#include "ach/achsettings.h"

#include <array>
#include <QDialog>

class QLabel;
class QLineEdit;

// "ACH Settings": what the merchant's bank gave for ACH files (ach.txt): the bank's routing number and
// name, who sends the file, the company name and id the customers' statements show, the bank's 8-digit
// identification, the entry description and the merchant's own account for balancing credits. The boxes
// show the file's values; Save checks each as the bank checks it and writes the file whole. Damaged lines
// of the file are named, so the user can correct them here by saving.
class AchSettingsWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AchSettingsWindow(QString path, QWidget* parent = nullptr);

    QLineEdit* box(AchSettings::Key key) const { return m_boxes[static_cast<std::size_t>(key)]; }

    // Save: values the bank would refuse, or a failed write, are reported in a message box and the
    // window stays open; true when the file holds the new settings.
    bool save();

private:
    QString m_path;
    std::array<QLineEdit*, AchSettings::kKeyCount> m_boxes{};
    QLabel* m_problem;
};

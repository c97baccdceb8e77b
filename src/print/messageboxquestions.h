#pragma once

#include "print/sendquestions.h"

class QWidget;

// The main window's answers to the sending path: each concern is a Yes/No message box with No as the
// default, where a careless Enter would spend paper; a check refused outright (no amount) is explained
// in a message box.
class MessageBoxQuestions : public SendQuestions
{
public:
    explicit MessageBoxQuestions(QWidget* parent) : m_parent(parent) {}

    bool sendAnyway(Concern concern, const CheckToSend& check, const QString& reason) override;
    bool sendOffPage(const QList<PageBounds::Finding>& findings) override;
    void leftOut(Concern concern, const CheckToSend& check, const QString& reason, bool answeredNo) override;

private:
    QWidget* m_parent;
};

#pragma once

#include "common/messageport.h"

// Shows the program's messages as standard message boxes.
class QMessageBoxPort : public MessagePort
{
public:
    Answer ask(QWidget* parent, const Message& message) override;
};

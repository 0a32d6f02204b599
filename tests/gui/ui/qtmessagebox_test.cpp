// The message boxes on the screen (the display and the application come from the suite's
// environment): which button a key press answers with.

#include "ui/qtmessagebox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;

// Shows a box and, once it is up, presses `key` in it; the answer the box gives.
MessageAnswer answerWithKey(MessageButtons buttons, Qt::Key key)
{
    ui::QtMessageBox box;
    QTimer press;
    press.setInterval(20);
    QObject::connect(&press, &QTimer::timeout, [key] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(modal, &down);
        }
    });
    press.start();
    return box.show("Are you sure?", "Tarvolin", platform::MessageIcon::Question, buttons);
}

TEST(QtMessageBoxTest, EnterAnswersTheDefaultButtonAndEscapeTheNegativeOne)
{
    struct Case {
        MessageButtons buttons;
        Qt::Key key;
        MessageAnswer answer;
    };
    const Case cases[] = {
        { MessageButtons::YesNo, Qt::Key_Return, MessageAnswer::Yes },
        { MessageButtons::YesNoDefaultNo, Qt::Key_Return, MessageAnswer::No },
        { MessageButtons::YesNoDefaultNo, Qt::Key_Escape, MessageAnswer::No },
        { MessageButtons::OkCancel, Qt::Key_Escape, MessageAnswer::Cancel },
    };
    for (const Case& c : cases)
        EXPECT_EQ(answerWithKey(c.buttons, c.key), c.answer) << static_cast<int>(c.buttons);
}

} // namespace
